# cpack's External generator for the DOS build: zips the installed tree, APPINFO\, BIN\ and DOC\,
# into DOSBATCH.ZIP by FreeDOS's command for its packages, zip -9 -r -k (-k: DOS names and
# attributes, entries marked as made under DOS).
set(zip ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.ZIP)
file(REMOVE ${zip})
execute_process(COMMAND ${CPACK_ZIP_PROGRAM} -q -9 -r -k ${zip} APPINFO BIN DOC
                WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip -9 -r -k ${zip} failed: ${status}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
