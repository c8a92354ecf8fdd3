# The Windows edition, cross-built with a MinGW-w64 toolchain file
# (scripts/build-windows.sh). So far it holds the platform layer (the
# portable rules and the Win32 layer, platform/win32) and the compression
# engine as ZipDll.dll, with the tests that run under Wine.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# The platform layer, one DLL shared by the program and the engine, as on
# Linux, so that its state exists once per process.
talvero_sources(PLATFORM_SOURCES platform platform/win32)
# IniFile finds the configuration folder through the POSIX layer's set-up;
# it joins once the Win32 layer has a set-up of its own.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/platform/IniFile\\.cpp$")
add_library(talvero_platform SHARED ${PLATFORM_SOURCES})
set_target_properties(talvero_platform PROPERTIES PREFIX "")
# Every symbol of the layer's own is exported, as the shared library does
# on Linux (the toolchain file keeps the runtime's symbols out).
set_target_properties(talvero_platform PROPERTIES WINDOWS_EXPORT_ALL_SYMBOLS ON)

# The compression engine: the two entry points of zip/ZipDllAbi.h under
# their plain names (engine/ZipDll.def), in ZipDll.dll as the system loads it.
talvero_sources(ENGINE_SOURCES engine)
add_library(zipdll SHARED ${ENGINE_SOURCES} ${CMAKE_SOURCE_DIR}/engine/ZipDll.def)
target_link_libraries(zipdll PRIVATE talvero_platform PkgConfig::DEFLATE ZLIB::ZLIB Threads::Threads)
set_target_properties(zipdll PROPERTIES OUTPUT_NAME ZipDll PREFIX "" IMPORT_PREFIX "lib")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit: the .def's plain names are the stdcall functions (_Name@N).
  target_link_options(zipdll PRIVATE -Wl,--enable-stdcall-fixup)
endif()

# The tests that need no Windows ports yet: the engine's own parts and the
# Win32 layer's files, run under Wine by scripts/test-windows.sh. The
# 32-bit build leaves them out: it is there for the exec block's layout,
# and this machine's Wine runs 64-bit programs only.
option(TALVERO_WINDOWS_TESTS "Build the Windows test program" ON)
if(NOT TALVERO_WINDOWS_TESTS)
  return()
endif()
find_package(GTest REQUIRED)
file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
add_executable(test_windows
  ${CMAKE_SOURCE_DIR}/tests/engine/DeflateReblockTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/HostFileReaderTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp
  ${WIN32_TEST_SOURCES})
target_include_directories(test_windows PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_windows PRIVATE talvero_platform ZLIB::ZLIB GTest::gtest GTest::gtest_main)
add_dependencies(test_windows zipdll)
