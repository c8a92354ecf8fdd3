/*
 * Turns UTF-8 text into a bitmap one glyph high. gridCharacters decodes the text, and gridTextInk
 * then looks each character up with gridGlyphRows and paints it into a cell of fixed size. The
 * width is thus simply the number of characters times the glyph width.
 */
#include "headless/GridFont.h"

#include <algorithm>

#include "GridFontGlyphs.h"
#include "platform/CodePage.h"

static_assert(kFontWidth == kGridGlyphWidth && kFontHeight == kGridGlyphHeight,
              "the console font chosen in headless/CMakeLists.txt is not the size the report is laid out for");

namespace {

// The box of a character without a glyph: a frame inside the glyph's cell.
constexpr int kBoxLeft = 1, kBoxRight = 6, kBoxTop = 2, kBoxBottom = 10;

// Only the outline is inked: (1, 5) is on the left edge and gives true, (3, 5) is within the frame
// and gives false.
bool inBoxFrame(int x, int y) {
  const bool inside = x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom;
  return inside && (x == kBoxLeft || x == kBoxRight || y == kBoxTop || y == kBoxBottom);
}

}  // namespace

const uint8_t* gridGlyphRows(char32_t character) {
  const auto* end = std::end(kFontGlyphs);
  // The binary search needs kFontGlyphs sorted by ascending code. It finds the first code not
  // below the one wanted, so equality is checked before the glyph is used.
  const auto* found = std::lower_bound(std::begin(kFontGlyphs), end, character,
                                       [](const FontGlyph& g, char32_t c) { return g.code < c; });
  return found != end && found->code == character ? found->rows : nullptr;
}

std::u32string gridCharacters(std::string_view utf8) {
  std::u32string characters;
  for (size_t pos = 0; pos < utf8.size();) {
    if (const auto c = plat::decodeUtf8(utf8, pos)) {
      characters += *c;
    } else {
      characters += U'\uFFFD';
      // Stepping over one byte keeps the loop moving and gives each undecodable byte its own box.
      ++pos;
    }
  }
  return characters;
}

GridTextInk gridTextInk(const std::u32string& characters) {
  GridTextInk ink;
  ink.width = static_cast<int>(characters.size()) * kGridGlyphWidth;
  ink.inked.assign(static_cast<size_t>(ink.width) * kGridGlyphHeight, false);
  for (size_t i = 0; i < characters.size(); ++i) {
    // A null here selects the box for the whole cell. Otherwise bit 7 is the leftmost pixel, so a
    // row byte of 0x80 inks only x = 0.
    const uint8_t* rows = gridGlyphRows(characters[i]);
    const int left = static_cast<int>(i) * kGridGlyphWidth;
    for (int y = 0; y < kGridGlyphHeight; ++y)
      for (int x = 0; x < kGridGlyphWidth; ++x)
        ink.inked[static_cast<size_t>(y) * ink.width + left + x] =
            rows ? (rows[y] >> (7 - x)) & 1 : inBoxFrame(x, y);
  }
  return ink;
}
