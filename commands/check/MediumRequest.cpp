/*
 * Holds the dialogue that gets a disk into a drive. Both request functions loop over an OK/Cancel
 * box: after each OK the drive is read afresh, and only an accepted disk or Cancel ends the loop.
 * One insists on a given medium, told by label and serial; the other takes whatever disk is in.
 */
#include "commands/check/MediumRequest.h"

#include "app/frmBack.h"
#include "commands/check/CheckTexts.h"
#include "commands/register/VerifiedCopies.h"
#include "platform/DriveType.h"
#include "platform/Ports.h"

namespace {

std::string driveLetter(const std::string& root) { return root.substr(0, 1); }

std::string inDriveText(const std::string& root, const std::optional<reg::Medium>& medium) {
  if (!medium) return "В дисководе " + driveLetter(root) + " нет диска.";
  return "В дисководе " + driveLetter(root) + " " + checktexts::diskName(*medium) + ".";
}

bool asked(TBackFrm& w, const std::string& text, const char* caption = checktexts::kCaption) {
  return w.AskAndLog(text, caption, plat::MB_ICONWARNING | plat::MB_OKCANCEL) == plat::IDOK;
}

}  // namespace

bool mediumIsChanged(const std::string& root) {
  const unsigned type = plat::driveTypeOf(root);
  return type == plat::DRIVE_REMOVABLE || type == plat::DRIVE_CDROM;
}

std::optional<reg::Medium> mediumInDrive(const std::string& root) {
  // Without an answer to the label query the drive counts as empty, and mediumOf is not called.
  if (!plat::volumes().volumeLabel(root)) return std::nullopt;
  return copyfacts::mediumOf(root);
}

bool sameMedium(const reg::Medium& wanted, const reg::Medium& inDrive) {
  if (wanted.label != inDrive.label) return false;
  // A serial missing on either side does not rule a disk out: the label alone decides then, so two
  // unlabelled disks without serials pass as the same.
  return !wanted.serial || !inDrive.serial || *wanted.serial == *inDrive.serial;
}

bool requestMedium(TBackFrm& w, const reg::Medium& wanted, const std::string& root, const std::string& holds,
                   const char* caption) {
  const std::string request =
      "Вставьте " + checktexts::diskName(wanted) + " в дисковод " + driveLetter(root) + ": " + holds;
  // Kept apart from the text so that each repeat ends with the full request, however many wrong
  // disks came before.
  std::string text = request;
  for (;;) {
    if (!asked(w, text, caption ? caption : checktexts::kCaption)) return false;
    const auto inDrive = mediumInDrive(root);
    if (inDrive && sameMedium(wanted, *inDrive)) return true;
    // Another disk, not the one asked for: said, and asked again.
    text = inDriveText(root, inDrive) + " Нужен " + checktexts::diskName(wanted) + ".\r" + request;
  }
}

std::optional<reg::Medium> requestAnyMedium(TBackFrm& w, const std::string& root, const std::string& request) {
  std::string text = request;
  for (;;) {
    if (!asked(w, text)) return std::nullopt;
    if (auto inDrive = mediumInDrive(root)) return inDrive;
    text = inDriveText(root, std::nullopt) + "\r" + request;
  }
}
