# The Windows package (cpack -G ZIP in a Windows build): one portable folder
# that a station unpacks anywhere. The programs lie beside the platform DLL
# and ZipDll.dll, where Windows looks first for a program's DLLs; every
# program and DLL carries the compiler's runtime and zlib, so nothing else
# has to be installed. The sample settings go into example-config\: the
# operator copies them to the settings folder (--config-dir,
# %TALVERO_CONFIG_DIR% or the Windows folder). DRIVES.INI is left out: it
# maps drive letters to folders for the Linux edition only.
set(windows_programs talvero_desktop talvero-batch talvero-zip)
# The DLLs without the import libraries a Windows build makes beside them.
install(TARGETS ${windows_programs} talvero_platform zipdll RUNTIME DESTINATION .
        ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/example-config/TALVERO.INI ${CMAKE_SOURCE_DIR}/docs/example-config/AE_STN.INI
        DESTINATION example-config)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_PACKAGE_NAME talvero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME talvero-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
