# Run by CPack's External generator after staging the install: packs the staged folder into
# <CPACK_PACKAGE_FILE_NAME>.zip with the reproducible packer, which CPack then copies into the
# build folder.
set(archive ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
execute_process(COMMAND ${CPACK_LAUNCHER_ZIPPACK} ${archive} ${CPACK_TEMPORARY_DIRECTORY}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Packing ${archive} failed (${result})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${archive})
