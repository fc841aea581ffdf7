# The modding guide as the release ships it (modding-guide.md): docs/modding-guide.md.in around
# docs/formats.md, with the reference of every game option written at build time from the
# option table by a host tool (tools/OptionReference.cpp with the table's own sources,
# compiled with the build machine's compiler, also in cross builds), so that the list cannot
# drift from the table. LAUNCHER_MODDING_GUIDE is its path; target modding_guide makes it.
set(LAUNCHER_OPTIONREF ${CMAKE_BINARY_DIR}/tools/optionreference)
set(optionref_sources
    ${CMAKE_SOURCE_DIR}/tools/OptionReference.cpp
    ${CMAKE_SOURCE_DIR}/src/options/OptionReference.cpp
    ${CMAKE_SOURCE_DIR}/src/options/OptionType.cpp
    ${CMAKE_SOURCE_DIR}/src/options/OptionTable.cpp
    ${CMAKE_SOURCE_DIR}/src/options/OptionDefinition.cpp
    ${CMAKE_SOURCE_DIR}/src/options/UserFiles.cpp)
add_custom_command(
  OUTPUT ${LAUNCHER_OPTIONREF}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
  COMMAND ${LAUNCHER_HOST_CXX} -std=c++17 -O1 -Wall -Wextra -Wpedantic -Werror -I${CMAKE_SOURCE_DIR}/src
          ${optionref_sources} -o ${LAUNCHER_OPTIONREF}
  DEPENDS ${optionref_sources} ${CMAKE_SOURCE_DIR}/src/options/OptionReference.h
          ${CMAKE_SOURCE_DIR}/src/options/OptionType.h ${CMAKE_SOURCE_DIR}/src/options/OptionDefinition.h
          ${CMAKE_SOURCE_DIR}/src/options/OptionTableData.h ${CMAKE_SOURCE_DIR}/src/options/UserFiles.h
  COMMENT "Building the host option-reference writer"
  VERBATIM)

set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
set(LAUNCHER_MODDING_GUIDE ${package_docs}/modding-guide.md)
add_custom_command(
  OUTPUT ${LAUNCHER_MODDING_GUIDE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_docs}
  COMMAND ${LAUNCHER_OPTIONREF} ${package_docs}/option-reference.md
  COMMAND ${CMAKE_COMMAND} -DLAUNCHER_VERSION=${LAUNCHER_VERSION} -DGUIDE_IN=${CMAKE_SOURCE_DIR}/docs/modding-guide.md.in
          -DFORMATS=${CMAKE_SOURCE_DIR}/docs/formats.md -DREFERENCE=${package_docs}/option-reference.md
          -DGUIDE_OUT=${LAUNCHER_MODDING_GUIDE} -P ${CMAKE_SOURCE_DIR}/cmake/ModdingGuideWrite.cmake
  DEPENDS ${LAUNCHER_OPTIONREF} ${CMAKE_SOURCE_DIR}/docs/modding-guide.md.in ${CMAKE_SOURCE_DIR}/docs/formats.md
          ${CMAKE_SOURCE_DIR}/cmake/ModdingGuideWrite.cmake
  COMMENT "Writing the modding guide with the option reference"
  VERBATIM)
add_custom_target(modding_guide ALL DEPENDS ${LAUNCHER_MODDING_GUIDE})
