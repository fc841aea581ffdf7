# The one version number of the project (project() in the top-level CMakeLists.txt) turned into
# the forms the Windows resources need, and the version resource and manifest generated from it
# into ${LAUNCHER_GENERATED_RESOURCE_DIR}, which the resource compiler searches first.
set(LAUNCHER_VERSION ${PROJECT_VERSION})
set(launcher_version_parts)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND launcher_version_parts 0)
  else()
    list(APPEND launcher_version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN launcher_version_parts "." LAUNCHER_VERSION_QUAD)
list(JOIN launcher_version_parts ", " LAUNCHER_VERSION_COMMAS)

set(LAUNCHER_GENERATED_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(LAUNCHER_GENERATED_RESOURCES
    ${LAUNCHER_GENERATED_RESOURCE_DIR}/launcher_version.rc
    ${LAUNCHER_GENERATED_RESOURCE_DIR}/launcher.manifest)
configure_file(${CMAKE_SOURCE_DIR}/resources/launcher_version.rc.in
               ${LAUNCHER_GENERATED_RESOURCE_DIR}/launcher_version.rc @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/launcher.manifest.in
               ${LAUNCHER_GENERATED_RESOURCE_DIR}/launcher.manifest @ONLY)
