// Pure Windows path rules (see WinPath.h).
#include "platform/WinPath.h"

#include <vector>

namespace plat {

namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool isSeparator(char c) { return c == '\\'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

bool isUnc(std::string_view path) {
  return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
}

// Position of the last backslash or colon, npos when none.
size_t lastDelimiter(std::string_view path, std::string_view delimiters) {
  return path.find_last_of(delimiters);
}

// One "character" of a name for matching: a whole UTF-8 sequence, or a
// single byte where the text is not valid UTF-8 there.
std::vector<std::string_view> splitCharacters(std::string_view text) {
  std::vector<std::string_view> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    if (len > 1) {
      if (i + len > text.size()) {
        len = 1;
      } else {
        for (size_t k = 1; k < len; ++k) {
          if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) { len = 1; break; }
        }
      }
    }
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

bool sameCharacter(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

// Plain wildcard match: '*' any run (also empty), '?' exactly one character.
bool globMatch(std::string_view name, std::string_view mask) {
  const auto n = splitCharacters(name);
  const auto m = splitCharacters(mask);
  size_t ni = 0, mi = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (ni < n.size()) {
    if (mi < m.size() && m[mi] == "*") {
      starMask = mi++;
      starName = ni;
    } else if (mi < m.size() && (m[mi] == "?" || sameCharacter(m[mi], n[ni]))) {
      ++mi;
      ++ni;
    } else if (starMask != std::string_view::npos) {
      mi = starMask + 1;
      ni = ++starName;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == "*") ++mi;
  return mi == m.size();
}

// Splits the part after a root into its components, resolving "." and "..";
// ".." at the root stays at the root.
void applyComponents(std::vector<std::string>& parts, std::string_view rest) {
  size_t i = 0;
  while (i <= rest.size()) {
    size_t end = i;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(i, end - i);
    if (part.empty() || part == ".") {
      // repeated separators and "." add nothing
    } else if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.emplace_back(part);
    }
    i = end + 1;
  }
}

struct FullPath {
  std::string root;                // "C:\" or "\\server\share\"
  std::vector<std::string> parts;  // folders and name below the root
};

// Root of an absolute path and the text after it; false when `path` is not
// absolute (no drive with backslash, no UNC prefix).
bool splitAbsolute(std::string_view path, std::string& root, std::string_view& rest) {
  if (isUnc(path)) {
    std::string drive = extractFileDrive(path);
    root = drive + "\\";
    rest = path.substr(std::min(drive.size(), path.size()));
    return true;
  }
  if (hasDrivePrefix(path) && path.size() >= 3 && isSeparator(path[2])) {
    root = std::string(path.substr(0, 2)) + "\\";
    rest = path.substr(3);
    return true;
  }
  return false;
}

FullPath parseCurrentDir(std::string_view currentDir) {
  FullPath base;
  std::string_view rest;
  if (!splitAbsolute(currentDir, base.root, rest)) {
    // A current folder is always a full path; a bare "C:" means its root,
    // anything else is taken below C:\ rather than guessed further.
    if (hasDrivePrefix(currentDir)) {
      base.root = std::string(currentDir.substr(0, 2)) + "\\";
      rest = currentDir.substr(2);
    } else {
      base.root = "C:\\";
      rest = currentDir;
    }
  }
  applyComponents(base.parts, rest);
  return base;
}

}  // namespace

std::string upperLatin(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string includeTrailingBackslash(std::string_view text) {
  std::string out(text);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

std::string excludeTrailingBackslash(std::string_view text) {
  if (!text.empty() && text.back() == '\\') text.remove_suffix(1);
  return std::string(text);
}

std::string extractFilePath(std::string_view path) {
  size_t pos = lastDelimiter(path, "\\:");
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string extractFileName(std::string_view path) {
  size_t pos = lastDelimiter(path, "\\:");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string extractFileDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  if (isUnc(path)) {
    // "\\server\share": up to, not including, the separator after the share.
    size_t separators = 0;
    for (size_t i = 2; i < path.size(); ++i) {
      if (isSeparator(path[i]) && ++separators == 2) return std::string(path.substr(0, i));
    }
    return std::string(path);
  }
  return {};
}

std::string extractFileExt(std::string_view path) {
  size_t pos = lastDelimiter(path, ".\\:");
  if (pos == std::string_view::npos || path[pos] != '.') return {};
  return std::string(path.substr(pos));
}

bool hasWildcards(std::string_view path) {
  return extractFileName(path).find_first_of("*?") != std::string::npos;
}

bool matchesMask(std::string_view name, std::string_view mask) {
  if (globMatch(name, mask)) return true;
  // FindFirstFile: "X.*" also matches "X" (so "*.*" matches every name), and
  // "X." matches "X" (a name without extension).
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
    return globMatch(name, mask.substr(0, mask.size() - 2));
  if (mask.size() >= 2 && mask.back() == '.' && mask != "..")
    return name.find('.') == std::string_view::npos && globMatch(name, mask.substr(0, mask.size() - 1));
  return false;
}

std::string expandFileName(std::string_view pathIn, std::string_view currentDirIn) {
  if (pathIn.empty()) return {};  // GetFullPathName refuses an empty name
  // Windows takes '/' as a separator too.
  std::string pathText(pathIn), currentText(currentDirIn);
  for (char& c : pathText) if (c == '/') c = '\\';
  for (char& c : currentText) if (c == '/') c = '\\';
  const std::string_view path = pathText, currentDir = currentText;

  FullPath result;
  std::string_view rest;
  if (splitAbsolute(path, result.root, rest)) {
    // "C:\X" or "\\server\share\X": the current folder plays no part.
  } else {
    const FullPath current = parseCurrentDir(currentDir);
    if (hasDrivePrefix(path)) {
      // "C:X": relative to the current folder when it is on that drive,
      // else to the drive's root (no per-drive current folders are kept).
      rest = path.substr(2);
      if (sameText(path.substr(0, 2), current.root.substr(0, 2))) {
        result = current;
      } else {
        result.root = std::string(path.substr(0, 2)) + "\\";
      }
    } else if (isSeparator(path[0])) {
      // "\X": rooted on the current folder's drive.
      result.root = current.root;
      rest = path.substr(1);
    } else {
      result = current;
      rest = path;
    }
  }
  applyComponents(result.parts, rest);

  std::string out = result.root;
  for (size_t i = 0; i < result.parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += result.parts[i];
  }
  if (!result.parts.empty() && isSeparator(path.back())) out += '\\';
  // A UNC root without a folder below it reads "\\server\share", as given.
  if (result.parts.empty() && isUnc(result.root) && isUnc(path) && rest.empty()) out.pop_back();
  return out;
}

}  // namespace plat
