// The code-page rule of names and comments: OEM (CP866) when the archive's
// first entry was made on MS-DOS or OS/2, else ANSI (Windows-1251). Texts in
// memory are UTF-8.
#include "platform/CodePage.h"
#include "zip/Zip.h"
#include "zip/ZipMessages.h"

std::string TZip::OemToAnsiText(const std::string& T) const {
  if (T.empty()) return T;
  if (OemNames) return plat::cp866ToUtf8(T);
  // ANSI bytes; names and comments written on Linux are already UTF-8 and
  // are taken as they are (Windows-1251 text is practically never valid
  // UTF-8, and pure ASCII is the same either way).
  if (plat::isValidUtf8(T)) return T;
  return plat::cp1251ToUtf8(T);
}

std::string TZip::AnsiToOemText(const std::string& T) const {
  if (T.empty()) return T;
  auto stored = OemNames ? plat::utf8ToCp866(T) : plat::utf8ToCp1251(T);
  // A character without a place in the archive's code page is refused, never
  // replaced by '?'.
  if (!stored) throw ZipException(zipmsg::kCommentWrite);
  return *stored;
}
