/*
 * Handles Windows path strings, volume queries and the disks of a multi-volume set. Mask
 * expansion, label lookup and the temporary folder fallback share AddBackslash. AskForDisk repeats
 * SpanDiskNumber, which reads the label through VolumeLabelOf, so a disk is accepted only when the
 * file is there and the label carries the number.
 */
#include "zip/DriveUtils.h"

#include <climits>

#include "platform/DriveType.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "zip/ZipMessages.h"

std::string AddBackslash(const std::string& Text) {
  if (Text.empty() || Text.back() == '\\') return Text;
  return Text + '\\';
}

std::string SlashesToBackslashes(const std::string& Text) {
  std::string result = Text;
  for (char& c : result)
    if (c == '/') c = '\\';
  return result;
}

std::string ExpandSpec(const std::string& Base, const std::string& Mask) {
  if (Mask.size() > 2 && (Mask[0] == '\\' || Mask[1] == ':')) return Mask;
  return AddBackslash(Base) + Mask;
}

int32_t FreeDiskSpace(const std::string& Path) {
  if (Path.size() < 3 || Path[1] != ':' || Path[2] != '\\') return 0;
  // Only the root is passed on: "A:\x\y.zip" is measured as "A:\".
  auto free = plat::volumes().freeSpace(Path.substr(0, 3));
  if (!free) return 0;
  // The count is a 32-bit signed value: a larger disk is reported as the
  // largest value, which is always enough for one more volume.
  if (*free > static_cast<uint64_t>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(*free);
}

bool VolumeLabelOf(const std::string& Drive, std::string& Label) {
  Label.clear();
  auto label = plat::volumes().volumeLabel(AddBackslash(Drive));
  if (!label) return false;
  Label = *label;
  return true;
}

int32_t SpanDiskNumber(const std::string& Path) {
  if (!plat::fs().fileExists(Path)) return 0;
  if (plat::driveTypeOf(Path) != plat::DRIVE_REMOVABLE) return 0;
  std::string label;
  if (!VolumeLabelOf(plat::extractFileDrive(Path), label)) return 0;
  const std::string prefix = kSpanLabelPrefix;
  // A label shorter than the prefix compares as different, so after a match substr cannot start
  // past the end of the label.
  if (label.compare(0, prefix.size(), prefix) != 0) return 0;
  // Characters 9 to 11 of the label: the disk number.
  std::string digits = label.substr(prefix.size(), 3);
  if (digits.empty()) return 0;
  int32_t number = 0;
  for (char c : digits) {
    // One to three digits will do: "012" runs through 0 and 1 to 12, "7" gives 7. Any other
    // character voids the label.
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

bool AskForDisk(const std::string& Path, int32_t Number) {
  if (SpanDiskNumber(Path) == Number) return true;
  // There is no limit on tries: a wrong disk brings the same box again, and any answer but OK ends
  // it.
  for (;;) {
    int answer = plat::ui().messageBox(zipmsg::format(zipmsg::kInsertDisk, Number),
                                       plat::ui().applicationTitle(),
                                       plat::MB_OKCANCEL | plat::MB_ICONINFORMATION);
    if (answer != plat::IDOK) return false;
    if (SpanDiskNumber(Path) == Number) return true;
  }
}

std::string TempFolder() {
  std::string folder = plat::volumes().tempPath();
  if (folder.empty()) folder = AddBackslash(plat::volumes().programFolder());
  return folder;
}

std::string MakeTempFile() { return plat::volumes().tempFileName(TempFolder(), "zzz"); }

void CenterOnWorkArea(plat::Rect& Window) {
  plat::Rect area = plat::ui().workArea();
  // The area need not start at 0: with left 60 and width 1000, a window 300 wide lands at 410.
  Window.left = area.left + (area.width - Window.width) / 2;
  Window.top = area.top + (area.height - Window.height) / 2;
}
