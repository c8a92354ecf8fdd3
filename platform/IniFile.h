// Reader of INI files with the Windows private-profile semantics.
//
// Sections and keys are case-insensitive for Latin and Cyrillic letters (the
// system's sections and keys are Russian); values are trimmed and lose one pair of surrounding quotes; at most 2047
// characters; the first occurrence of a section or key wins. Files are
// Windows-1251, or UTF-8 when they start with a byte-order mark or are valid
// UTF-8 holding non-ASCII bytes, or UTF-16 when they start with its
// byte-order mark (Windows' Notepad). A missing or unreadable file reads as
// empty; a binary one too, and problem() says why.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniFile {
 public:
  /// Parses file contents already read (bytes as stored).
  static IniFile fromBytes(std::string_view bytes);

  /// Opens a settings file by bare name (such as "TALVERO.INI") through the
  /// file system port (FileSystem::readProfile). Missing file: empty.
  static IniFile openProfile(std::string_view bareName);

  /// The names of the file's sections as written (trimmed), in order, each
  /// once.
  const std::vector<std::string>& sections() const;

  /// False when openProfile found no such file.
  bool exists() const { return exists_; }
  /// True when the file is no text (problem() says where).
  bool binary() const { return binary_; }
  /// Why the file holds no settings although it exists: "файл пуст", or the
  /// line and byte that make it no text file (then nothing of it is read);
  /// empty for a text file. UTF-16 with a byte-order mark is text.
  const std::string& problem() const { return problem_; }
  /// The line (from 1) where the key's value was taken, nullopt when missing.
  std::optional<int> lineOf(std::string_view section, std::string_view key) const;
  bool hasSection(std::string_view section) const;

  /// The value, or nullopt when the key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  /// String: the value as stored (empty when present but empty), else `def`.
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  /// Integer: decimal, or hex with "$" or "0x"; anything else gives `def`.
  int64_t readInteger(std::string_view section, std::string_view key, int64_t def) const;
  /// Boolean: an integer, 0 false, any other number true; else `def`.
  bool readBool(std::string_view section, std::string_view key, bool def) const;

 private:
  struct Entry { std::string section, key, value; int line = 0; };
  std::vector<Entry> entries_;
  std::vector<std::string> sections_;
  bool exists_ = true;
  bool binary_ = false;
  std::string problem_;
};

/// Parses an integer the way the private-profile reader does; nullopt when
/// the text is not one.
std::optional<int64_t> parseIniInteger(std::string_view text);

}  // namespace plat
