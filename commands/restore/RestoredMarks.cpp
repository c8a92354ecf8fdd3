/*
 * Marks restored files as saved and sorts their names into marked and unmarked. Each mark is made
 * first, then its digest is compared with the register's, and the mark is withdrawn if they
 * differ.
 */
#include "commands/restore/RestoredMarks.h"

#include "commands/restore/RestoreTexts.h"
#include "platform/Ports.h"

MarkOutcome markRestored(GroupRestore& restore, bool identicalVouched) {
  MarkOutcome outcome;
  auto& fs = plat::fs();
  for (RestoredPlace& place : restore.files) {
    reg::RestoredFile& file = place.fact;
    // A file placed under another name is passed over silently and appears in neither list: the
    // file under the original name is not the copy's.
    const bool inPlace = (file.outcome == reg::RestoreOutcome::Restored && file.placedAs.empty()) ||
                         (file.outcome == reg::RestoreOutcome::Identical && identicalVouched);
    if (!inPlace) continue;
    const std::string& name = file.file.name;
    if (!fs.markSaved(place.path, plat::ContentEvidence{file.file.size, file.file.crc32})) {
      outcome.unmarked.push_back(restoretexts::namedWithReason(name, plat::lastError().message));
      continue;
    }
    const auto digest = fs.savedDigest(place.path);
    if (file.file.digest && digest && *digest != *file.file.digest) {
      // Size and CRC-32 agree, the content does not: no mark on doubt.
      const uint32_t attr = fs.getAttributes(place.path);
      (void)fs.setAttributes(place.path, (attr & ~plat::FILE_ATTRIBUTE_NORMAL) | plat::FILE_ATTRIBUTE_ARCHIVE);
      outcome.unmarked.push_back(
          restoretexts::namedWithReason(name, "содержимое не совпадает с записанным в реестр"));
      continue;
    }
    // Written through the reference into the caller's GroupRestore, so later users see it.
    if (digest) file.file.digest = digest;
    outcome.marked.push_back(name);
  }
  return outcome;
}
