// A unique temporary folder for one test, removed with everything in it
// (READONLY attributes notwithstanding: they live in xattrs, not in the
// host permissions).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  /// A new folder in the system's temporary folder, or in `base` (created
  /// when missing).
  explicit TempDir(const std::filesystem::path& base = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  /// path() / relative, with parent folders created.
  std::filesystem::path make(const std::string& relativeFolder) const;
  /// Writes a file (parents created) and returns its host path.
  std::filesystem::path write(const std::string& relativeFile, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

/// Reads a whole host file ("" when missing).
std::string readHostFile(const std::filesystem::path& file);
/// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
/// A host path from its UTF-8 name, and back ("/" separators with
/// `generic`): the tests' names are UTF-8 on every platform, while Windows'
/// narrow paths are in the ANSI code page.
std::filesystem::path pathOfUtf8(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path, bool generic = false);

}  // namespace testing_support
