// Exact 8-bit code-page conversions: Windows-1251 (ANSI) and CP866 (OEM).
//
// Strings inside the program are UTF-8. A character that has no place in the
// target code page is an error (std::nullopt), never a silent '?'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

std::optional<std::string> utf8ToCp1251(std::string_view utf8);
std::string cp1251ToUtf8(std::string_view ansi);  // every byte has a character

std::optional<std::string> utf8ToCp866(std::string_view utf8);
std::string cp866ToUtf8(std::string_view oem);

/// Windows OemToChar / CharToOem on 8-bit strings (CP866 <-> CP1251); a
/// character without a place in the target becomes '?' here, exactly as the
/// Windows functions do, since archives carry such bytes.
std::string oemToAnsi(std::string_view oem);
std::string ansiToOem(std::string_view ansi);

/// The character at `pos` of a UTF-8 text, `pos` moved past it; nullopt,
/// `pos` unmoved, where the bytes there are not strictly valid UTF-8 (no
/// overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& pos);

/// Whether the bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);

/// Number of characters (code points) of a UTF-8 text.
size_t utf8Length(std::string_view utf8);

/// The first `count` characters of a UTF-8 text.
std::string utf8Prefix(std::string_view utf8, size_t count);

}  // namespace plat
