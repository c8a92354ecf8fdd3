# The compiler warnings of the project's own code, one definition for the
# Linux build (gcc or clang) and the Windows edition (MinGW-w64 g++).
#
# They are directory-wide compile options, so they reach every target of
# this tree and nothing else: libdeflate and GoogleTest for Windows are
# built apart (scripts/build-windows-deps.sh), and the headers of outside
# libraries (GoogleTest, Qt, libdeflate, zlib, xxHash) come in through
# imported targets or system folders, which the compilers treat as system
# headers and do not warn about.
option(TALVERO_WARNINGS_AS_ERRORS "Treat the compiler's warnings as errors (CI)" OFF)

add_compile_options(
  -Wall -Wextra
  # Only standard C++: the same code builds with gcc, clang and MinGW-w64.
  -Wpedantic
  # A local or a parameter hiding another name: the wrong one gets used.
  -Wshadow
  # A case running into the next one unmarked ([[fallthrough]]).
  -Wimplicit-fallthrough
  # An override not marked as one: a changed base signature goes unnoticed.
  $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>
  # A class with virtual functions whose destructor is not virtual.
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  # A function hiding a base class's virtual function of the same name.
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)

if(TALVERO_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
