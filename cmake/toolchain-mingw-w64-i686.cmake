# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 compilers (the POSIX
# thread model, which std::thread needs). TALVERO_WINDOWS_DEPS names the
# folder where scripts/build-windows-deps.sh installed libdeflate and
# GoogleTest for this target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVERO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
