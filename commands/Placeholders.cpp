// Menu commands not built yet. Each answers CommandNotAvailable; the file
// that builds a command removes that command's block from here.

#include "app/CommandNotAvailable.h"
#include "app/frmBack.h"



