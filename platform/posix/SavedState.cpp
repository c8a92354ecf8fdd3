/*
 * Writes a file's time, size and optional digest as one line of text and reads it back, refusing
 * text that does not fit exactly. The field count and the leading version tell the forms apart.
 */
#include "platform/posix/SavedState.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

constexpr std::string_view kVersion = "2";

// Empty fields are kept: a doubled or trailing space yields an empty one, which parseNumber then
// refuses, and empty text yields a single field.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start <= text.size()) {
    size_t space = text.find(' ', start);
    if (space == std::string_view::npos) space = text.size();
    fields.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  return fields;
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view field, int base = 10) {
  Number value{};
  if (field.empty() || field.front() == '+') return std::nullopt;
  // The whole field must be used up, so "12x" is refused and not read as 12.
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

// The digest takes no part in this comparison.
bool SavedState::matches(const struct stat& st) const {
  return mtimeNs == plat::posix::mtimeNs(st) && size == static_cast<long long>(st.st_size);
}

SavedState savedStateOf(const struct stat& st) {
  return SavedState{mtimeNs(st), static_cast<long long>(st.st_size), std::nullopt};
}

std::string formatSavedState(const SavedState& state) {
  std::string text = std::string(kVersion) + " " + std::to_string(state.mtimeNs) + " " + std::to_string(state.size);
  if (state.digest) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*state.digest));
    text += " ";
    text += hex;
  }
  return text;
}

std::optional<SavedState> parseSavedState(std::string_view text) {
  const auto fields = splitFields(text);
  SavedState state;
  size_t first = 0;
  // The count decides before the version does: "2 12" is time 2 and size 12, while "2 5000 12" is
  // version 2 with time 5000 and size 12.
  if (fields.size() == 2) {
    first = 0;  // the older form: time and size only
  } else if ((fields.size() == 3 || fields.size() == 4) && fields[0] == kVersion) {
    first = 1;
  } else {
    return std::nullopt;
  }
  auto time = parseNumber<long long>(fields[first]);
  auto size = parseNumber<long long>(fields[first + 1]);
  if (!time || !size || *size < 0) return std::nullopt;
  state.mtimeNs = *time;
  state.size = *size;
  if (first == 1 && fields.size() == 4) {
    // The digest is written padded, 255 as "00000000000000ff", so another length means damaged
    // text; sixteen hex digits also just fill 64 bits.
    if (fields[3].size() != 16) return std::nullopt;
    auto digest = parseNumber<uint64_t>(fields[3], 16);
    if (!digest) return std::nullopt;
    state.digest = *digest;
  }
  return state;
}

}  // namespace plat::posix
