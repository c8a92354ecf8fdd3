// A picture written for the station's paperwork: the HTML page read back
// by Python's HTML parser (every name escaped, each cell's state, text and
// details as written), the PNG image decoded here (its size, the colour of
// known cells and of the legend's swatches, its Russian texts found
// written glyph by glyph, a box for a character the font lacks).
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "headless/DialogLines.h"
#include "headless/GridFont.h"
#include "headless/GridHtml.h"
#include "headless/GridPng.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// Names an operator could give that break a careless page.
plat::GridReport samplePicture() {
  // Row and column counts here fix the numbers used further down: three columns, two day rows and
  // one aside row. Changing them means changing the expected page lines and the cell coordinates
  // of the image tests.
  plat::GridReport p;
  p.caption = "Обзор месяца: Март 2004 <b>";
  p.summary = {"Повреждено: 1 файл (0403011A.TL1)."};
  // A cell's state is an index into this list, so state 1 is the green 0x4CAF50 entry. The page
  // test expects the same indexes as s0, s1 and s2.
  p.legend = {{"новый & <свежий>", 0xF2C14E}, {"проверен", 0x4CAF50}, {"повреждён \"!\"", 0xE53935}};
  p.rowHeader = "День";
  // Two header levels stand above the column names. The spans of each level add up to the three
  // columns, 3 in the first and 1 + 2 in the second.
  p.bands = {{{"Зондирование 1A", 3}}, {{"результаты", 1}, {"сырые данные", 2}}};
  p.columns = {"RE1", "ST1", "TL1"};
  // A cell is its state, its text and its details. The details of the first one hold a line break,
  // both kinds of quote, an ampersand and angle brackets, so one cell tries several kinds of
  // escaping at once. The default cells {} of row 02 stand for no data: no CELL line on the page,
  // white in the image.
  p.rows = {{"01", {{1, "2", "0403011A.RE1\nКопии: 'DISK1' & <A:>"}, {0, "", "0403011A.ST1"}, {2, "", "0403011A.TL1"}}},
            {"02", {{}, {1, "1", "0403021A.ST1\tпроверен"}, {}}}};
  p.asideCaption = "Файлы вне дней месяца";
  // The aside row has a single cell, and the backslash in its details must come back doubled by
  // escapeField.
  p.aside = {{"0403999F.RE1", {{0, "", "0403999F.RE1 \\ вне"}}}};
  return p;
}

// Runs the parser script on the page and returns its output line by line. A failing script throws
// with its own error text, so the test shows that message and not a long mismatch of lines.
Lines parsedPage(const std::filesystem::path& page) {
  std::error_code ec;
  // The fixed interpreter path is preferred; if it is absent, env looks python3 up in the PATH.
  // The error_code overload keeps a failed lookup from throwing.
  std::vector<std::string> argv = std::filesystem::exists("/usr/bin/python3", ec)
                                      ? std::vector<std::string>{"/usr/bin/python3"}
                                      : std::vector<std::string>{"/usr/bin/env", "python3"};
  argv.push_back(std::string(TALVERO_SOURCE_DIR) + "/tests/support/grid_html.py");
  argv.push_back(page.string());
  const testing_support::ProcessResult result = testing_support::runProcess({argv, {}, {}, {}, ""});
  if (result.status != 0) throw std::runtime_error("grid_html.py failed: " + result.err + result.out);
  return testing_support::linesOf(result.out);
}

TEST(GridReportFiles, TheHtmlPageReadsBackAsWritten) {
  testing_support::TempDir tmp;
  const plat::GridReport picture = samplePicture();
  const auto page = tmp.write("overview.html", gridReportHtml(picture));
  const Lines seen = parsedPage(page);
  // HEAD lines carry level, text and span: the two bands are levels 0 and 1, the column names
  // level 2. CELL lines carry row name, column index, state, text and details. Row 02 gives a line
  // for column 1 alone, as its other two cells are empty. Details with tabs, line breaks or
  // backslashes are compared in escaped form, since a raw one would split the line.
  const Lines expected = {
      "TITLE\tОбзор месяца: Март 2004 <b>",
      "LEGEND\ts0\t#f2c14e\tновый & <свежий>",
      "LEGEND\ts1\t#4caf50\tпроверен",
      "LEGEND\ts2\t#e53935\tповреждён \"!\"",
      "HEAD\t0\tДень\t1",
      "HEAD\t0\tЗондирование 1A\t3",
      "HEAD\t1\tрезультаты\t1",
      "HEAD\t1\tсырые данные\t2",
      "HEAD\t2\tRE1\t1",
      "HEAD\t2\tST1\t1",
      "HEAD\t2\tTL1\t1",
      "CELL\t01\t0\t1\t2\t" + escapeField("0403011A.RE1\nКопии: 'DISK1' & <A:>"),
      "CELL\t01\t1\t0\t\t0403011A.ST1",
      "CELL\t01\t2\t2\t\t0403011A.TL1",
      "CELL\t02\t1\t1\t1\t" + escapeField("0403021A.ST1\tпроверен"),
      "ASIDE\t0403999F.RE1\t0\t\t" + escapeField("0403999F.RE1 \\ вне"),
  };
  EXPECT_EQ(seen, expected);
  // Nothing of the names got through unescaped.
  const std::string text = testing_support::readHostFile(page);
  // The parser turns entities back into characters, so the comparison above can't show by itself
  // how the names were stored. The raw bytes are searched for that reason.
  EXPECT_EQ(text.find("<b>"), std::string::npos);
  EXPECT_EQ(text.find("<A:>"), std::string::npos);
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // Packs a pixel as 0xRRGGBB, the form the legend's colours have. In an image 10 wide, pixel (2,
  // 1) starts at byte (1 * 10 + 2) * 3 = 36. The coordinates aren't checked, so callers must stay
  // inside the image.
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// Each byte goes through uint8_t first: char may be signed, and 0x89 would otherwise widen to
// 0xFFFFFF89 and spoil the higher bytes.
uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | static_cast<uint8_t>(s[at + 3]);
}

// A reader of 8-bit RGB PNG files: chunks with their CRCs, the zlib stream
// of the IDAT chunks, every filter type undone.
Png decodePng(const std::string& file) {
  if (file.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) throw std::runtime_error("no PNG signature");
  Png png;
  std::string packed;
  bool ended = false;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
  // smallest one. Anything after IEND is ignored.
  for (size_t at = 8; at + 12 <= file.size() && !ended;) {
    const uint32_t length = be32(file, at);
    const std::string type = file.substr(at + 4, 4), data = file.substr(at + 8, length);
    const std::string body = file.substr(at + 4, length + 4);
    // The CRC covers the type and the data but not the length field, which is why body starts 4
    // bytes into the chunk and is length + 4 long.
    if (crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) != be32(file, at + 8 + length))
      throw std::runtime_error("bad CRC of " + type);
    if (type == "IHDR") {
      png.width = static_cast<int>(be32(data, 0));
      png.height = static_cast<int>(be32(data, 4));
      // Byte 8 is the bit depth, 9 the colour type (2 is RGB) and 12 the interlace method. The
      // unpacking below counts on three bytes per pixel and on rows in plain order.
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) throw std::runtime_error("not 8-bit RGB, not interlaced");
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of a single zlib stream and may be cut anywhere, so they are
      // joined before inflating.
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended) throw std::runtime_error("no IEND");
  const size_t stride = static_cast<size_t>(png.width) * 3;
  // Every row is preceded by its filter byte, hence stride + 1: an image 100 wide has 301 bytes
  // per row. The inflated size must match this total exactly, or the header and the pixels
  // disagree.
  std::string raw((stride + 1) * static_cast<size_t>(png.height), '\0');
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    throw std::runtime_error("the pixels do not inflate");
  png.rgb.assign(stride * static_cast<size_t>(png.height), 0);
  // Rows and bytes are undone in order, because each predictor reads neighbours already restored
  // in png.rgb, not the filtered bytes in raw.
  for (int y = 0; y < png.height; ++y) {
    const uint8_t filter = static_cast<uint8_t>(raw[y * (stride + 1)]);
    for (size_t i = 0; i < stride; ++i) {
      const int x = static_cast<uint8_t>(raw[y * (stride + 1) + 1 + i]);
      // a is the same colour channel of the pixel to the left (3 bytes back), b of the pixel above
      // and c of the one above left. Past the left or top edge they count as 0.
      const int a = i >= 3 ? png.rgb[y * stride + i - 3] : 0, b = y > 0 ? png.rgb[(y - 1) * stride + i] : 0;
      const int c = i >= 3 && y > 0 ? png.rgb[(y - 1) * stride + i - 3] : 0;
      // The last predictor picks the neighbour closest to a + b - c, with ties going to a, then b.
      // For a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is
      // taken.
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      const int predictor = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      // The sum wraps modulo 256, as the filters require: 250 plus a predictor of 10 gives 4.
      png.rgb[y * stride + i] = static_cast<uint8_t>(x + predictor);
    }
  }
  return png;
}

// The picture written as a PNG file, read back.
Png writtenPng(const plat::GridReport& picture) {
  testing_support::TempDir tmp;
  const std::string path = (tmp.path() / "overview.png").string();
  const plat::Status written = writeGridPng(picture, path);
  if (!written.ok()) throw std::runtime_error("the PNG is not written: " + written.error().message);
  return decodePng(testing_support::readHostFile(path));
}

TEST(GridReportFiles, ThePngShowsEachCellInItsStatesColour) {
  const plat::GridReport picture = samplePicture();
  const Png png = writtenPng(picture);
  // The layout is computed separately from the written file. Equal sizes show that both use the
  // same geometry, which the coordinates taken from it below depend on.
  const GridPngLayout layout = gridPngLayout(picture);
  EXPECT_EQ(png.width, layout.width);
  EXPECT_EQ(png.height, layout.height);
  // Rows 0 and 1 are the days; row 2 is the aside row, numbered on after them. White is expected
  // for the two empty cells of row 1.
  struct Case {
    size_t row, column;
    uint32_t rgb;
  };
  // A cell's corner inside its frame, away from its text.
  const Case cases[] = {{0, 0, 0x4CAF50}, {0, 1, 0xF2C14E}, {0, 2, 0xE53935}, {1, 0, 0xFFFFFF},
                        {1, 1, 0x4CAF50}, {1, 2, 0xFFFFFF}, {2, 0, 0xF2C14E} /* aside */};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    const GridPngLayout::Box box = layout.cell(c.row, c.column);
    EXPECT_EQ(png.at(box.x + 2, box.y + 2), c.rgb);
    EXPECT_EQ(png.at(box.x, box.y), 0x999999u) << "the frame";
  }
  for (size_t s = 0; s < picture.legend.size(); ++s) {
    const GridPngLayout::Box box = layout.swatch(s);
    EXPECT_EQ(png.at(box.x + box.width / 2, box.y + box.height / 2), picture.legend[s].rgb) << s;
  }
  // The copies' count is drawn in the cell (ink on green).
  const GridPngLayout::Box counted = layout.cell(0, 0);
  // Counts the pixels inside the frame that differ from the cell's green. The loops leave out one
  // pixel on every side, or the grey frame would count as ink. The low threshold shows that
  // something is drawn without fixing the digit's shape.
  int ink = 0;
  for (int y = counted.y + 1; y < counted.y + counted.height - 1; ++y)
    for (int x = counted.x + 1; x < counted.x + counted.width - 1; ++x) ink += png.at(x, y) != 0x4CAF50u;
  EXPECT_GT(ink, 5);
}

// Where a line of text stands in the image: the top-left corner at which
// every pixel of its glyph cells is ink exactly where the glyphs are, or
// nullopt. The expected ink is laid out here from the font's rows.
std::optional<std::pair<int, int>> findText(const Png& png, const std::u32string& text, uint32_t ink) {
  const int width = static_cast<int>(text.size()) * kGridGlyphWidth;
  // The glyphs stand side by side at a fixed width, so x gives both the character and the bit; the
  // leftmost pixel is the high bit. With a width of 8, x = 10 is bit 5 of the second glyph. A
  // character without a glyph counts as blank, so it could match empty background: callers check
  // for that first.
  const auto inked = [&](int x, int y) {
    const uint8_t* rows = gridGlyphRows(text[static_cast<size_t>(x / kGridGlyphWidth)]);
    return rows && ((rows[y] >> (7 - x % kGridGlyphWidth)) & 1) != 0;
  };
  // Tries every position, top to bottom and then left to right, so a text that occurs twice is
  // found at its upper place. A mismatch ends both inner loops at once, which keeps the search
  // quick.
  for (int top = 0; top + kGridGlyphHeight <= png.height; ++top)
    for (int left = 0; left + width <= png.width; ++left) {
      bool same = true;
      for (int y = 0; y < kGridGlyphHeight && same; ++y)
        for (int x = 0; x < width && same; ++x) same = inked(x, y) == (png.at(left + x, top + y) == ink);
      if (same) return std::make_pair(left, top);
    }
  return std::nullopt;
}

TEST(GridReportFiles, ThePngWritesItsRussianTexts) {
  const plat::GridReport picture = samplePicture();
  const Png png = writtenPng(picture);
  const GridPngLayout layout = gridPngLayout(picture);
  constexpr uint32_t kInk = 0x222222;
  struct Case {
    const char* text;
    GridPngLayout::Box box;  // where the layout puts it
  };
  // The caption is searched without its " <b>" ending, since a match needs just the compared part.
  // The band boxes are put together by hand from the column edges and the header rows. The second
  // band lies cellHeight - 1 lower because neighbouring rows share a frame line. Their width of 0
  // is harmless, as no check below reads it.
  const Case cases[] = {
      {"Обзор месяца: Март 2004", layout.caption},
      {"Повреждено: 1 файл (0403011A.TL1).", layout.summary.at(0)},
      {"новый & <свежий>", layout.legendLabels.at(0)},
      {"повреждён \"!\"", layout.legendLabels.at(2)},
      {"День", layout.rowHeader},
      {"Зондирование 1A", {layout.columnLeft.at(0), layout.rowHeader.y, 0, layout.cellHeight}},
      {"сырые данные", {layout.columnLeft.at(1), layout.rowHeader.y + layout.cellHeight - 1, 0, layout.cellHeight}},
      {"Файлы вне дней месяца", layout.asideCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u32string characters = gridCharacters(c.text);
    // Without this, findText would treat a missing letter as blank and could report a match that
    // isn't one.
    for (char32_t ch : characters) ASSERT_NE(gridGlyphRows(ch), nullptr) << "U+" << std::hex << uint32_t{ch};
    const auto found = findText(png, characters, kInk);
    ASSERT_TRUE(found) << "not written whole";
    EXPECT_GE(found->first, c.box.x);
    EXPECT_GE(found->second, c.box.y);
    EXPECT_LE(found->second + kGridGlyphHeight, c.box.y + c.box.height);
  }
  // The image is as wide as its longest text needs: nothing is cut.
  EXPECT_GE(png.width, layout.summary.at(0).x + layout.summary.at(0).width);
}

TEST(GridReportFiles, TheFontHasTheRussianAlphabetAndTheReportsSigns) {
  std::u32string letters;
  // These bounds cover the 64 letters from U+0410 to U+044F. Ё and ё lie outside that range and
  // are added separately.
  for (char32_t c = U'А'; c <= U'я'; ++c) letters += c;
  letters += U"Ёё";
  // Keyed by the glyph's rows, so a second letter with the same shape fails to insert. The message
  // then looks up the letter that took the shape first.
  std::map<std::vector<uint8_t>, char32_t> shapes;
  for (char32_t c : letters) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    const uint8_t* rows = gridGlyphRows(c);
    ASSERT_NE(rows, nullptr);
    const std::vector<uint8_t> shape(rows, rows + kGridGlyphHeight);
    EXPECT_NE(shape, std::vector<uint8_t>(kGridGlyphHeight, 0)) << "drawn blank";
    EXPECT_TRUE(shapes.emplace(shape, c).second) << "drawn as U+" << std::hex << uint32_t{shapes[shape]};
  }
  // Here a glyph merely has to exist: the space is rightly blank, and Latin letters may look like
  // Cyrillic ones.
  for (char32_t c : std::u32string(U"0123456789AZaz «»—–…№:;,.!?()[]\"'/\\-_<>&#%+="))
    EXPECT_NE(gridGlyphRows(c), nullptr) << "U+" << std::hex << uint32_t{c};
}

// A character the font lacks, and a byte that is no UTF-8, are drawn as one
// visible box each, never left out.
TEST(GridReportFiles, ACharacterWithoutAGlyphIsDrawnAsABox) {
  // The test means something only while the font lacks this character; if it is ever added,
  // another must be chosen.
  ASSERT_EQ(gridGlyphRows(U'☃'), nullptr);
  ASSERT_EQ(gridCharacters("а\xFFб"), U"а\uFFFDб");
  const GridTextInk box = gridTextInk(U"☃");
  int inked = 0;
  for (bool b : box.inked) inked += b;
  EXPECT_GT(inked, 10);
  EXPECT_EQ(gridTextInk(U"\uFFFD").inked, box.inked);
  EXPECT_EQ(gridTextInk(U"\U0001F600").inked, box.inked);

  plat::GridReport picture = samplePicture();
  // Two characters here have no glyph, the snowman and the stray byte, hence the two boxes
  // expected below.
  picture.caption = "Снег ☃ и \xFF";
  const Png png = writtenPng(picture);
  const GridPngLayout layout = gridPngLayout(picture);
  int boxes = 0;
  // Steps through the caption one glyph cell at a time from its left edge, so a box is counted
  // only where a character would stand. The glyphs begin one pixel below the top of the caption's
  // box.
  for (int left = layout.caption.x; left + kGridGlyphWidth <= layout.caption.x + layout.caption.width;
       left += kGridGlyphWidth) {
    bool same = true;
    for (int y = 0; y < kGridGlyphHeight && same; ++y)
      for (int x = 0; x < kGridGlyphWidth && same; ++x)
        same = box.at(x, y) == (png.at(left + x, layout.caption.y + 1 + y) == 0x222222u);
    boxes += same;
  }
  EXPECT_EQ(boxes, 2);
  ASSERT_TRUE(findText(png, U"Снег ", 0x222222));
}

}  // namespace
