# The fuzz build (TALVERO_FUZZERS, clang only): every target of the tree is
# compiled with libFuzzer's coverage and AddressSanitizer and
# UndefinedBehaviorSanitizer, so the layers' own libraries are what the
# fuzzers explore, and fuzz/ adds a libFuzzer program per entry function.
# fuzz/build-fuzzers.sh configures and runs it in build-fuzz/.
option(TALVERO_FUZZERS "Build the libFuzzer programs, every target instrumented (clang only)" OFF)

if(TALVERO_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TALVERO_FUZZERS needs clang's libFuzzer, the compilers are "
                        "${CMAKE_C_COMPILER_ID} and ${CMAKE_CXX_COMPILER_ID}: "
                        "configure a new build folder with CC=clang CXX=clang++")
  endif()
  # A sanitizer report ends the run, as a crash does, so libFuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
