// The second program of the lock test: takes the exclusive lock of the path
// it is given, says "held" on its standard output and keeps the lock until
// it is ended from outside, as a program that dies while holding it.
//
//   test_lock_holder.exe CONFIG_DIR PATH
#include <cstdio>

#include "platform/Ports.h"
#include "platform/win32/Win32Platform.h"

#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 3 || !plat::win32::install(argv[1]).ok()) return 2;
  auto lock = plat::fs().lockExclusive(argv[2]);
  std::fputs(lock ? "held" : "refused", stdout);
  std::fflush(stdout);
  if (!lock) return 1;
  ::Sleep(INFINITE);
  return 0;
}
