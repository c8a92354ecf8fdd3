# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE): the setup
# program is talvero-<version>-windows-<processor>-setup.exe, beside the
# portable talvero-<version>-windows-<processor>.zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  string(APPEND CPACK_PACKAGE_FILE_NAME "-setup")
endif()
