/*
 * Defines the name and version that TAboutBox joins into ProductName.
 */
#include "app/Version.h"

namespace talvero {
const char* const kProductName = "Тальвира: архивация данных зондирования";
const char* const kVersion = "0.1.0";
}  // namespace talvero
