# What both MinGW-w64 toolchain files share; TALVERO_MINGW_TRIPLET is set by
# the file that includes this one.
set(CMAKE_C_COMPILER ${TALVERO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVERO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVERO_MINGW_TRIPLET}-windres)

# The deps folder reaches the try_compile projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TALVERO_WINDOWS_DEPS)
if(NOT TALVERO_WINDOWS_DEPS AND DEFINED ENV{TALVERO_WINDOWS_DEPS})
  set(TALVERO_WINDOWS_DEPS $ENV{TALVERO_WINDOWS_DEPS})
endif()

# Libraries and headers come from the target's folder (zlib of
# libz-mingw-w64-dev) and the deps folder, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TALVERO_MINGW_TRIPLET} ${TALVERO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config (libdeflate) looks in the deps folder only.
if(TALVERO_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${TALVERO_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Every program and module carries its own copy of the compiler's runtime
# (libgcc, libstdc++, winpthread) and of zlib, so it runs on a bare Windows
# without the MinGW DLLs beside it. MinGW's system libraries are import
# libraries, so -static changes nothing for them. A DLL exports only its
# own symbols, never those of the runtime and libraries it carries (not
# "ALL": CMake hands a DLL's own objects to the linker as an archive too).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT
    "-static -Wl,--exclude-libs=libwinpthread.a:libpthread.a:libstdc++.a:libgcc.a:libgcc_eh.a:libz.a:libdeflate.a:libsqlite3.a")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_SHARED_LINKER_FLAGS_INIT}")
set(ZLIB_USE_STATIC_LIBS ON)
