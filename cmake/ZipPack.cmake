# The reproducible zip packer (tools/ZipPack.cpp) as a build-time tool: compiled with the build
# machine's own C++ compiler, also in cross builds, against the system's minizip and zlib.
# LAUNCHER_ZIPPACK is its path; target launcher_zippack builds it. The demo packages and the
# release package are made with it.
find_program(LAUNCHER_HOST_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(LAUNCHER_ZIPPACK ${CMAKE_BINARY_DIR}/tools/zippack)
add_custom_command(
  OUTPUT ${LAUNCHER_ZIPPACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
  COMMAND ${LAUNCHER_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror
          ${CMAKE_SOURCE_DIR}/tools/ZipPack.cpp -o ${LAUNCHER_ZIPPACK} -lminizip -lz
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/ZipPack.cpp
  COMMENT "Building the host zip packer"
  VERBATIM)
add_custom_target(launcher_zippack ALL DEPENDS ${LAUNCHER_ZIPPACK})
