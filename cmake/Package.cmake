# Install rules and the release package of the Windows builds: the launcher (stripped on
# `cmake --install --strip` and in the package), the checker when the build has it, the modding
# guide and a README for the game's folder. `package` (CPack) packs them with the reproducible
# zip packer into velmora_launcher-<version>-<win32|win64>.zip in the build folder.
if(NOT WIN32 OR NOT TARGET velmora_launcher)
  return()
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LAUNCHER_PACKAGE_ARCH win64)
else()
  set(LAUNCHER_PACKAGE_ARCH win32)
endif()

# Everything goes to the root of the install folder: the package is unpacked into the game's
# folder, where the launcher must stand beside velmora.exe.
install(TARGETS velmora_launcher RUNTIME DESTINATION .)
set(LAUNCHER_PACKAGE_CHECKER_LINE "")
if(TARGET velmora_check)
  install(TARGETS velmora_check RUNTIME DESTINATION .)
  set(LAUNCHER_PACKAGE_CHECKER_LINE
      "velmora_check.exe      a console program for modders that checks a game folder and its\n                       mods; `velmora_check --version` prints its version.\n")
endif()

# The modding guide (docs/formats.md with the generated option reference) is made at build
# time by the modding_guide target (cmake/ModdingGuide.cmake).
set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${CMAKE_SOURCE_DIR}/docs/package-readme.txt.in ${package_docs}/README-launcher.txt @ONLY)
install(FILES ${LAUNCHER_MODDING_GUIDE} ${package_docs}/README-launcher.txt DESTINATION .)

# CPack stages the install (stripped) and hands it to cmake/PackageZip.cmake, which packs it
# with the build's packer: CPack's own ZIP writer stores file times and owners in every entry.
set(CPACK_PACKAGE_NAME velmora_launcher)
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME velmora_launcher-${PROJECT_VERSION}-${LAUNCHER_PACKAGE_ARCH})
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/PackageZip.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_LAUNCHER_ZIPPACK ${LAUNCHER_ZIPPACK})
include(CPack)
