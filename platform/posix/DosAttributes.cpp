#include "platform/posix/DosAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/WinTypes.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/SavedState.h"

namespace plat::posix {

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t readLe(std::string_view blob, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(blob[offset + i])) << (8 * i);
  return value;
}

std::optional<std::string> readXattr(const std::string& host, const char* name) {
  char buffer[256];
  ssize_t length = ::getxattr(host.c_str(), name, buffer, sizeof buffer);
  if (length < 0) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(length));
}

std::optional<uint32_t> storedBits(const std::string& host) {
  auto blob = readXattr(host, kDosAttribXattr);
  if (!blob) return std::nullopt;
  return parseDosAttrib(*blob);
}

std::optional<SavedState> keptState(const std::string& host) {
  auto text = readXattr(host, kSavedStateXattr);
  if (!text) return std::nullopt;
  return parseSavedState(*text);
}

// Whether a file with ARCHIVE cleared has been written since (its time or
// size differ from those kept when ARCHIVE was cleared; a damaged value
// counts as a change).
bool changedSinceSaved(const std::string& host, const struct stat& st) {
  auto text = readXattr(host, kSavedStateXattr);
  if (!text) return false;
  auto state = parseSavedState(*text);
  return !state || !state->matches(st);
}

int writeState(const std::string& host, const SavedState& state) {
  const std::string text = formatSavedState(state);
  return ::setxattr(host.c_str(), kSavedStateXattr, text.data(), text.size(), 0) == 0 ? 0 : errno;
}

}  // namespace

std::optional<uint32_t> parseDosAttrib(std::string_view blob) {
  if (blob.size() > 2 && blob[0] == '0' && (blob[1] == 'x' || blob[1] == 'X') && isHexDigit(blob[2])) {
    uint32_t value = 0;
    for (size_t i = 2; i < blob.size() && isHexDigit(blob[i]) && i < 10; ++i) {
      const char c = blob[i];
      value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return value;
  }
  // Samba's record: a NUL-terminated text, then (2-aligned) the version and
  // the union's level as 16-bit values, then (4-aligned) the info block
  // whose attribute word comes first in version 1 and second otherwise.
  const size_t nul = blob.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  size_t offset = (nul + 1 + 1) & ~size_t{1};
  if (offset + 4 > blob.size()) return std::nullopt;
  const uint32_t version = readLe(blob, offset, 2);
  offset = (offset + 4 + 3) & ~size_t{3};
  const size_t attribOffset = offset + (version == 1 ? 0 : 4);
  if (version < 1 || version > 5 || attribOffset + 4 > blob.size()) return std::nullopt;
  return readLe(blob, attribOffset, 4);
}

std::string formatDosAttrib(uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", bits);
  return text;
}

uint32_t reportedAttributes(const std::string& host, const struct stat& st, std::string_view name) {
  const bool folder = S_ISDIR(st.st_mode);
  uint32_t bits;
  if (auto stored = storedBits(host)) {
    bits = *stored & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL);
    if (!folder && !(bits & FILE_ATTRIBUTE_ARCHIVE) && changedSinceSaved(host, st))
      bits |= FILE_ATTRIBUTE_ARCHIVE;
  } else {
    bits = folder ? 0 : FILE_ATTRIBUTE_ARCHIVE;
  }
  if (folder) bits |= FILE_ATTRIBUTE_DIRECTORY;
  // A symbolic link is a reparse point, as on Windows, whatever it leads to.
  struct stat own{};
  if (::lstat(host.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) bits |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") bits |= FILE_ATTRIBUTE_HIDDEN;
  return bits ? bits : FILE_ATTRIBUTE_NORMAL;
}

int storeAttributes(const std::string& host, uint32_t attr) {
  struct stat st{};
  if (!statHost(host, st)) return errno;
  const uint32_t bits = attr & kSettableAttributes;
  const std::string text = formatDosAttrib(bits);
  if (::setxattr(host.c_str(), kDosAttribXattr, text.data(), text.size(), 0) != 0) return errno;
  if (!S_ISDIR(st.st_mode) && !(bits & FILE_ATTRIBUTE_ARCHIVE)) {
    // Re-read: setting the attribute must not count as a change of the file.
    if (!statHost(host, st)) return errno;
    // A mark made by markSaved keeps its digest while the file keeps its
    // time and size; otherwise only the time and size are kept, which
    // never make the file count as saved.
    auto kept = keptState(host);
    if (kept && kept->digest && kept->matches(st)) return 0;
    if (int error = writeState(host, savedStateOf(st))) return error;
  } else if (::removexattr(host.c_str(), kSavedStateXattr) != 0 && errno != ENODATA) {
    return errno;
  }
  return 0;
}

bool isReadOnly(const std::string& host) {
  auto stored = storedBits(host);
  return stored && (*stored & FILE_ATTRIBUTE_READONLY);
}

void noteWritten(int fd) {
  char buffer[256];
  ssize_t length = ::fgetxattr(fd, kDosAttribXattr, buffer, sizeof buffer);
  if (length < 0) return;  // never given attributes: ARCHIVE already
  auto bits = parseDosAttrib(std::string_view(buffer, static_cast<size_t>(length)));
  if (!bits || (*bits & FILE_ATTRIBUTE_ARCHIVE)) return;
  const std::string text = formatDosAttrib((*bits & kSettableAttributes) | FILE_ATTRIBUTE_ARCHIVE);
  if (::fsetxattr(fd, kDosAttribXattr, text.data(), text.size(), 0) == 0)
    ::fremovexattr(fd, kSavedStateXattr);
}

}  // namespace plat::posix

namespace plat::posix {

bool savedStateCurrent(const std::string& host) {
  struct stat st{};
  if (!statHost(host, st)) return false;
  auto kept = keptState(host);
  return kept && kept->matches(st);
}

void refreshSavedState(const std::string& host) {
  struct stat st{};
  if (!statHost(host, st)) return;
  auto kept = keptState(host);
  SavedState state = savedStateOf(st);
  if (kept) state.digest = kept->digest;  // the content did not change
  (void)writeState(host, state);
}

int storeSavedMark(const std::string& host, const SavedState& state) {
  auto bits = storedBits(host);
  struct stat st{};
  if (!statHost(host, st)) return errno;
  const uint32_t kept = (bits ? *bits : 0) & kSettableAttributes & ~FILE_ATTRIBUTE_ARCHIVE;
  // The state first: a file whose bits say saved always has its state.
  if (int error = writeState(host, state)) return error;
  const std::string text = formatDosAttrib(kept);
  if (::setxattr(host.c_str(), kDosAttribXattr, text.data(), text.size(), 0) != 0) return errno;
  return 0;
}

std::optional<SavedState> savedMarkOf(const std::string& host) {
  auto bits = storedBits(host);
  if (!bits || (*bits & FILE_ATTRIBUTE_ARCHIVE)) return std::nullopt;
  auto kept = keptState(host);
  if (!kept || !kept->digest) return std::nullopt;
  return kept;
}

}  // namespace plat::posix
