// The font the PNG report writes its texts in: a console font's bitmap
// glyphs (Latin, Cyrillic, Greek and the usual punctuation), taken from
// Debian's console-setup fonts when the program is built
// (headless/make_grid_font.py). A character the font lacks, and a byte
// that is not UTF-8, is drawn as an empty box, so a gap never hides it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Every glyph is this size; a character advances by its width.
constexpr int kGridGlyphWidth = 8;
constexpr int kGridGlyphHeight = 13;

/// The rows of a character's glyph (a byte a row, top first, the high bit
/// leftmost), or nullptr when the font has none.
const uint8_t* gridGlyphRows(char32_t character);

/// A text's characters, each byte that is not valid UTF-8 as U+FFFD (which
/// the font leaves to the box).
std::u32string gridCharacters(std::string_view utf8);

/// Ink of a line of text: width x kGridGlyphHeight pixels, row by row.
struct GridTextInk {
  int width = 0;
  std::vector<bool> inked;
  bool at(int x, int y) const { return inked[static_cast<size_t>(y) * width + x]; }
};

/// The characters drawn side by side; those without a glyph as a box.
GridTextInk gridTextInk(const std::u32string& characters);
