# The Windows packages, from one set of install rules (cpack in a Windows
# build folder):
#   cpack -G ZIP   one portable folder that a station unpacks anywhere;
#   cpack -G NSIS  a setup program (makensis, Debian's nsis) that installs
#                  the same folder into Program Files, with a Start-menu
#                  entry and an uninstaller in "Programs and Features".
# The programs lie beside the platform DLL and ZipDll.dll, where Windows
# looks first for a program's DLLs; every program and DLL carries the
# compiler's runtime and zlib, so nothing else has to be installed. The
# sample settings go into example-config\: the operator copies them to the
# settings folder (--config-dir, %TALVERO_CONFIG_DIR% or the Windows
# folder). DRIVES.INI is left out: it maps drive letters to folders for the
# Linux edition only.
set(windows_programs talvero_desktop talvero-batch talvero-zip)
# The DLLs without the import libraries a Windows build makes beside them.
install(TARGETS ${windows_programs} talvero_platform zipdll RUNTIME DESTINATION .
        ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/example-config/TALVERO.INI ${CMAKE_SOURCE_DIR}/docs/example-config/AE_STN.INI
        DESTINATION example-config)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

# The program's icon for Windows (the Start-menu entry, the setup program,
# "Programs and Features"), drawn from the desktop entry's SVG icon at the
# sizes Windows shows (rsvg-convert, librsvg2-bin; icotool, icoutils); the
# largest is kept as PNG, as Windows keeps it.
find_program(TALVERO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TALVERO_ICOTOOL icotool REQUIRED)
set(icon_svg ${CMAKE_SOURCE_DIR}/packaging/talvero.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/packaging)
set(icon ${icon_dir}/talvero.ico)
set(icon_pngs)
foreach(size 16 24 32 48 256)
  add_custom_command(OUTPUT ${icon_dir}/talvero-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${TALVERO_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon_dir}/talvero-${size}.png ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${icon_dir}/talvero-${size}.png)
endforeach()
list(POP_BACK icon_pngs icon_large)
add_custom_command(OUTPUT ${icon}
  COMMAND ${TALVERO_ICOTOOL} -c -o ${icon} ${icon_pngs} -r ${icon_large}
  DEPENDS ${icon_pngs} ${icon_large} VERBATIM)
add_custom_target(talvero_windows_icon ALL DEPENDS ${icon})
install(FILES ${icon} DESTINATION .)

set(CPACK_PACKAGE_NAME talvero)
set(CPACK_PACKAGE_VENDOR "Talvira developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME talvero-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The NSIS values hold backslashes and $ variables of NSIS: passed as written.
set(CPACK_VERBATIM_VARIABLES ON)

# The setup program. A 64-bit build makes a 64-bit setup program (the 64-bit
# stub of Debian's nsis: it installs into the 64-bit Program Files and
# registry, and runs where only 64-bit programs do), a 32-bit build a
# 32-bit one; both Unicode, for the Russian names.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
else()
  set(CPACK_NSIS_DEFINES "  Unicode true")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY Talvero)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Talvero)
set(CPACK_NSIS_PACKAGE_NAME "Тальвира")
set(CPACK_NSIS_DISPLAY_NAME "Тальвира ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_INSTALLED_ICON_NAME talvero.ico)
set(CPACK_NSIS_CONTACT "talvero-dev@lists.talvero.org")
set(CPACK_NSIS_URL_INFO_ABOUT "https://talvero.org/")
# The project has published no licence text to agree to.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A second setup removes the version installed before it.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The Start-menu entry starts the desktop program with the icon; the
# uninstaller's entry comes from the template.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\Тальвира.lnk' '$INSTDIR\\talvero.exe' '' '$INSTDIR\\talvero.ico'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  Delete '$SMPROGRAMS\\$MUI_TEMP\\Тальвира.lnk'")
# The setup program's name says what it is (cpack reads this per generator).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/WindowsPackageNames.cmake)
set(CPACK_GENERATOR ZIP)
include(CPack)
