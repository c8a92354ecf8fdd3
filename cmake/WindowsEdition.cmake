# The Windows edition, cross-built with a MinGW-w64 toolchain file
# (scripts/build-windows.sh). So far it holds the platform layer (the
# portable rules and the Win32 layer, platform/win32) and the compression
# engine as ZipDll.dll, with the tests that run under Wine.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)

add_subdirectory(platform)
add_subdirectory(engine)

# The test programs (off in the 32-bit build), and the desktop front end
# (gui-win32/), whose tests follow the same switch.
option(TALVERO_WINDOWS_TESTS "Build the Windows test program" ON)
add_subdirectory(gui-win32)

# The tests that need no Windows ports yet: the engine's own parts and the
# Win32 layer's files, run under Wine by scripts/test-windows.sh. The
# 32-bit build leaves them out: it is there for the exec block's layout,
# and this machine's Wine runs 64-bit programs only.
if(NOT TALVERO_WINDOWS_TESTS)
  return()
endif()
find_package(GTest REQUIRED)
talvero_include_root(test_support FROM tests FOLDERS support)
add_executable(test_windows
  ${CMAKE_SOURCE_DIR}/tests/engine/DeflateReblockTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/HostFileReaderTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp
  ${CMAKE_SOURCE_DIR}/tests/win32/WideNamesTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/win32/Win32ClockTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/win32/ZipDllModuleTest.cpp)
# The re-blocker test compiles the engine's source in (the module hides it).
target_include_directories(test_windows PRIVATE ${TALVERO_ROOT_test_support} ${TALVERO_ROOT_engine} ${TALVERO_ROOT_win32})
target_link_libraries(test_windows PRIVATE talvero_rules talvero_zip_abi ZLIB::ZLIB GTest::gtest GTest::gtest_main)
add_dependencies(test_windows zipdll)
