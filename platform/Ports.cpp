/*
 * Gives the port interfaces their out-of-line destructors and default bodies, holds the process's
 * one Ports set, and converts between NUL-separated lists and vectors. The read-back defaults
 * build on each other: prepareReadBackAll runs readBackAll at once, which calls readBack for each
 * path, and the finished answers wait in a ReadBackDone until run() hands them over.
 */
#include "platform/Ports.h"

namespace plat {

File::~File() = default;
FileLock::~FileLock() = default;
FileSystem::~FileSystem() = default;

std::vector<Expected<ContentEvidence>> FileSystem::readBackAll(const std::vector<std::string>& paths) {
  std::vector<Expected<ContentEvidence>> answers;
  answers.reserve(paths.size());
  for (const std::string& path : paths) {
    if (auto content = readBack(path)) {
      answers.emplace_back(*content);
    } else {
      // lastError() keeps one failure per thread, so it is taken here before the next readBack can
      // replace it.
      answers.emplace_back(lastError());
    }
  }
  return answers;
}
PendingReadBack::~PendingReadBack() = default;

namespace {

/// A read-back done when it was prepared.
class ReadBackDone final : public PendingReadBack {
 public:
  explicit ReadBackDone(std::vector<Expected<ContentEvidence>> answers) : answers_(std::move(answers)) {}
  // Moves the answers out, so they can be collected only once.
  std::vector<Expected<ContentEvidence>> run() override { return std::move(answers_); }

 private:
  std::vector<Expected<ContentEvidence>> answers_;
};

}  // namespace

std::unique_ptr<PendingReadBack> FileSystem::prepareReadBackAll(const std::vector<std::string>& paths) {
  return std::make_unique<ReadBackDone>(readBackAll(paths));
}

bool FileSystem::renameToFreeName(const std::string& from, const std::string& to) {
  return renameFile(from, to, false);
}

Volumes::~Volumes() = default;

std::string Volumes::tempFileNameAmong(const std::string& folder, const std::string& prefix,
                                       const std::set<std::string>& /*held*/) {
  return tempFileName(folder, prefix);
}

Clock::~Clock() = default;
Libraries::~Libraries() = default;
Shell::~Shell() = default;
std::vector<LeftEntry> Shell::recoverInterruptedDeletions(const std::string& /*folder*/, bool /*below*/) {
  return {};
}
Ui::~Ui() = default;

Ports& ports() {
  static Ports instance;
  return instance;
}

// Stops at the first empty item or at the end of the string: "A\0B\0\0" gives A and B, and a lone
// "A" without a NUL still gives A.
std::vector<std::string> splitNulList(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < list.size() && list[start] != '\0') {
    size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string joinNulList(const std::vector<std::string>& items) {
  std::string list;
  for (const auto& item : items) {
    list += item;
    list += '\0';
  }
  list += '\0';
  return list;
}

}  // namespace plat
