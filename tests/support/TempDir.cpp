/*
 * Creates, fills and removes a test's private folder, and holds the small helpers that read files,
 * split text and convert path names. The constructor claims a randomly named folder, the methods
 * build paths below it and create parent folders as needed, and the destructor deletes the whole
 * tree.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir(const std::filesystem::path& base) {
  std::filesystem::path parent = base.empty() ? std::filesystem::temp_directory_path() : base;
  std::filesystem::create_directories(parent);
  // A fresh name, created only when no other test holds it (mkdtemp's
  // promise, kept where the C library has no mkdtemp).
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = parent / ("talvero-test-" + std::to_string(random() % 1000000000));
    // create_directory returns false when the folder already exists, so a name taken by another
    // process leads to another attempt instead of a shared folder.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no fresh temporary folder in " + parent.string());
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::make(const std::string& relativeFolder) const {
  auto p = path_ / relativeFolder;
  std::filesystem::create_directories(p);
  return p;
}

std::filesystem::path TempDir::write(const std::string& relativeFile, const std::string& bytes) const {
  auto p = path_ / relativeFile;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string readHostFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts, while a final line feed adds no empty line:
    // "a\n\nb" gives "a", "", "b", and "a\n" gives just "a".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::filesystem::path pathOfUtf8(const std::string& utf8) {
  // A char8_t string tells the path constructor that the bytes are UTF-8, whatever the narrow
  // encoding of the platform.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path, bool generic) {
  const std::u8string name = generic ? path.generic_u8string() : path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace testing_support
