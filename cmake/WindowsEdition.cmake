# The Windows edition, cross-built with a MinGW-w64 toolchain file
# (scripts/build-windows.sh): the platform layer (the portable rules and the
# Win32 layer, platform/win32), the compression engine as ZipDll.dll, the
# same logic libraries as the Linux build, the console programs
# talvero-batch and talvero-zip, and the tests that run under Wine.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# xxHash (saved marks' digests) is compiled in from its header alone: the
# build machine's libxxhash-dev, offered through a root of its own so that
# no other header of the build machine comes along.
find_file(TALVERO_XXHASH_HEADER xxhash.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TALVERO_XXHASH_INCLUDE ${CMAKE_BINARY_DIR}/include/xxhash)
file(MAKE_DIRECTORY ${TALVERO_XXHASH_INCLUDE})
file(CREATE_LINK ${TALVERO_XXHASH_HEADER} ${TALVERO_XXHASH_INCLUDE}/xxhash.h SYMBOLIC)

# The platform DLL exports every symbol of its objects, the standard
# library's template code that C++20 instantiates in them included (a
# std::string member here and there). A program that also takes the same
# member from its own static copy of the library would see it twice: the
# two are the same code of the same library, so the program keeps one.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--allow-multiple-definition")

add_subdirectory(platform)
add_subdirectory(engine)
# The logic and the console programs, from the same folders as on Linux.
add_subdirectory(monthdata)
add_subdirectory(zip)
add_subdirectory(register)
add_subdirectory(headless)
add_subdirectory(app)
add_subdirectory(commands)
add_subdirectory(batch)
add_subdirectory(tools)

# The desktop front end (gui-win32/), and the switch for the test programs
# below (off in the 32-bit build).
option(TALVERO_WINDOWS_TESTS "Build the Windows test programs" ON)
add_subdirectory(gui-win32)

# The portable ZIP package of the programs (cpack in this build folder).
include(${CMAKE_SOURCE_DIR}/packaging/WindowsPackage.cmake)

# The tests that need no Windows ports yet: the engine's own parts, the
# Win32 layer's files and the SQLite library, run under Wine by
# scripts/test-windows.sh. The 32-bit build leaves them out: it is there
# for the exec block's layout, and this machine's Wine runs 64-bit
# programs only.
if(NOT TALVERO_WINDOWS_TESTS)
  return()
endif()
find_package(GTest REQUIRED)
talvero_include_root(test_support FROM tests FOLDERS support)
set(WIN32_TESTS ApiPathsTest.cpp MachineStoreTest.cpp WideNamesTest.cpp Win32ClockTest.cpp Win32FileSystemTest.cpp Win32Fixture.cpp
                Win32ShellTest.cpp Win32VolumesTest.cpp ZipDllModuleTest.cpp)
list(TRANSFORM WIN32_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/platform/win32/)
add_executable(test_windows
  ${CMAKE_SOURCE_DIR}/tests/engine/DeflateReblockTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/HostFileReaderTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/register/SqliteLinkTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp
  ${WIN32_TESTS})
# The re-blocker test links the engine's static library (the module hides
# it); the SQLite test the static libsqlite3.a of the deps folder.
target_include_directories(test_windows PRIVATE ${TALVERO_ROOT_test_support} ${TALVERO_ROOT_win32})
target_link_libraries(test_windows PRIVATE talvero_engine talvero_rules talvero_zip_abi ZLIB::ZLIB Talvero::SQLite3 GTest::gtest
                                           GTest::gtest_main)
add_dependencies(test_windows zipdll)
# The second program of the lock test (beside test_windows.exe): holds a
# lock until it is ended.
add_executable(test_lock_holder ${CMAKE_SOURCE_DIR}/tests/platform/win32/holder/LockHolder.cpp)
target_include_directories(test_lock_holder PRIVATE ${TALVERO_ROOT_win32})
target_link_libraries(test_lock_holder PRIVATE talvero_rules)
add_dependencies(test_windows test_lock_holder)

# The desktop front end's windows, answered by the tests as an operator
# would, under Wine in a virtual desktop (tests/gui-win32).
set(WINGUI_TESTS AboutWindowTest.cpp GridReportWindowTest.cpp InputBoxTest.cpp MainWindowTest.cpp MessageBoxTest.cpp MonthDialogTest.cpp ProgressTest.cpp
                 ReportWindowTest.cpp TracedUiTest.cpp WindowDriver.cpp)
list(TRANSFORM WINGUI_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/gui-win32/)
add_executable(test_wingui ${WINGUI_TESTS})
target_include_directories(test_wingui PRIVATE ${TALVERO_ROOT_test_support})
target_link_libraries(test_wingui PRIVATE talvero_wingui talvero_app talvero_monthdata GTest::gtest GTest::gtest_main)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsScenarios.cmake)
