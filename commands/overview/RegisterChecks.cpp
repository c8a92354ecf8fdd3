/*
 * Asks the register what the last check of each damaged copy found intact and gathers the file
 * names by copy id; a copy with no intact file gets no entry.
 */
#include "commands/overview/RegisterChecks.h"

namespace overview {

std::map<int64_t, std::set<std::string>> foundIntactInDamaged(reg::Register& known,
                                                              const std::vector<reg::CopyRecord>& copies) {
  std::map<int64_t, std::set<std::string>> found;
  for (const reg::CopyRecord& copy : copies) {
    if (!copy.damaged()) continue;
    auto files = known.lastCheckFiles(copy.id);
    if (!files.ok()) continue;
    for (const reg::CheckedFile& file : *files)
      if (file.outcome == reg::Outcome::Intact) found[copy.id].insert(file.name);
  }
  return found;
}

}  // namespace overview
