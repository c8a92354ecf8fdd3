/*
 * Draws a report as a PNG in separate stages: gridPngLayout works out each box and the picture's
 * size, gridPngPixels paints into a Canvas at those places, and pngOf packs the pixels for
 * writeGridPng to save. Layout and painting must agree on the order of the items and on the row
 * step of one pixel less than the cell height. Neighbouring boxes overlap by that pixel, so they
 * share a single frame line. Grid rows and aside rows use one running row index, the aside rows
 * following the grid's.
 */
#include "headless/GridPng.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "headless/GridFont.h"

namespace {

constexpr int kMargin = 8;
constexpr int kCellWidth = 28;
constexpr int kCellHeight = 16;
constexpr int kTextPad = 6;  // room around a text in its frame
constexpr int kSwatch = 14;
constexpr int kLegendGap = 14;  // between one state's text and the next swatch
constexpr int kLegendWrap = 480;  // the legend breaks its line no narrower than this
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kLine = 0x999999;
constexpr uint32_t kInk = 0x222222;
constexpr uint32_t kBandShades[] = {0xDDDDDD, 0xEEEEEE, 0xF6F6F6};

// Characters are counted, not bytes: two Cyrillic letters take four bytes but 16 pixels.
int textWidth(const std::string& text) { return static_cast<int>(gridCharacters(text).size()) * kGridGlyphWidth; }

// A box just wide enough for a line of text, at (x, y).
GridPngLayout::Box textBox(const std::string& text, int x, int y) { return {x, y, textWidth(text), kCellHeight}; }

int right(const GridPngLayout::Box& b) { return b.x + b.width; }

enum class Align { Left, Centre };

class Canvas {
 public:
  // Three bytes a pixel, all 0xFF, so the picture starts out white and blank areas need no
  // painting.
  Canvas(int width, int height) : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3, 0xFF) {}

  void fill(int x, int y, int w, int h, uint32_t rgb) {
    // The ranges are clipped to the canvas first, so a box partly outside is drawn as far as it is
    // visible.
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row)
      for (int col = std::max(0, x); col < std::min(width_, x + w); ++col) put(col, row, rgb);
  }
  // The lines lie inside the box, on its outermost pixels. This is what lets neighbours placed one
  // pixel closer than their width cover each other's line.
  void frame(int x, int y, int w, int h, uint32_t rgb) {
    fill(x, y, w, 1, rgb);
    fill(x, y + h - 1, w, 1, rgb);
    fill(x, y, 1, h, rgb);
    fill(x + w - 1, y, 1, h, rgb);
  }
  // The text in the box, cut at the end to fit it.
  void text(const std::string& utf8, const GridPngLayout::Box& box, uint32_t rgb, Align align = Align::Centre) {
    std::u32string characters = gridCharacters(utf8);
    // Centred text leaves a pixel on each side for the frame. A cell 28 wide has room for 26, so
    // three characters (24) fit and a fourth is dropped. Cutting decoded characters cannot split a
    // UTF-8 sequence.
    const int room = align == Align::Centre ? box.width - 2 : box.width;
    while (!characters.empty() && static_cast<int>(characters.size()) * kGridGlyphWidth > room) characters.pop_back();
    const GridTextInk ink = gridTextInk(characters);
    const int left = align == Align::Centre ? box.x + (box.width - ink.width) / 2 : box.x;
    // In a box 16 high, a glyph of 13 starts one pixel down; the rowspan-like corner header is
    // centred over its full height in the same way.
    const int top = box.y + (box.height - kGridGlyphHeight) / 2;
    for (int y = 0; y < kGridGlyphHeight; ++y)
      for (int x = 0; x < ink.width; ++x)
        if (ink.at(x, y)) put(left + x, top + y, rgb);
  }
  // The pixels are moved out, so this has to be the last use of the canvas.
  std::vector<uint8_t> take() { return std::move(rgb_); }

 private:
  void put(int x, int y, uint32_t rgb) {
    // Text is not clipped beforehand as fill() is, so this test keeps its pixels inside the
    // buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
  }

  int width_, height_;
  std::vector<uint8_t> rgb_;
};

// Neighbouring cells share their frame's line.
int spanWidth(const std::vector<int>& widths, size_t first, size_t count) {
  // Each column adds its width less the shared line, and the 1 is the closing line: two columns of
  // 28 give 55, not 56. Columns past the end add nothing.
  int w = 1;
  for (size_t c = first; c < first + count && c < widths.size(); ++c) w += widths[c] - 1;
  return w;
}

// Each column as wide as its own header needs, then widened evenly under a
// band whose caption would not fit, the lowest level first.
std::vector<int> columnWidths(const plat::GridReport& report) {
  std::vector<int> widths;
  // A header of three characters needs 24 + 6 = 30 pixels, while one of two gets the minimum of
  // 28.
  for (const std::string& column : report.columns) widths.push_back(std::max(kCellWidth, textWidth(column) + kTextPad));
  // An upper band is measured after the lower levels have widened the columns, so it adds only
  // what is still lacking.
  for (auto level = report.bands.rbegin(); level != report.bands.rend(); ++level) {
    size_t first = 0;
    for (const plat::GridBand& band : *level) {
      // At least 1, because the widening below divides by it.
      const size_t span = static_cast<size_t>(std::max(band.span, 1));
      const int lacking = textWidth(band.caption) + kTextPad - spanWidth(widths, first, span);
      // The share is rounded up so that the caption surely fits: 10 pixels lacking under a span of
      // 3 add 4 to each column, 12 in all.
      for (size_t c = first; lacking > 0 && c < first + span && c < widths.size(); ++c)
        widths[c] += (lacking + static_cast<int>(span) - 1) / static_cast<int>(span);
      first += static_cast<size_t>(band.span);
    }
  }
  return widths;
}

// The same formula as in GridHtml.cpp; change both together, or the page and the picture will
// differ in text colour. Middle grey 0x808080 gives exactly 128000 and so counts as light.
bool isDark(uint32_t rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128000;
}

void drawCell(Canvas& canvas, const plat::GridReport& report, const plat::GridCell& cell, const GridPngLayout::Box& box) {
  // A cell without a state, or with one outside the legend, keeps the white background and gets
  // black text.
  uint32_t fill = kBackground;
  if (cell.state >= 0 && static_cast<size_t>(cell.state) < report.legend.size())
    fill = report.legend[static_cast<size_t>(cell.state)].rgb;
  // The order matters: the fill would cover the frame and the text if it came later.
  canvas.fill(box.x, box.y, box.width, box.height, fill);
  canvas.frame(box.x, box.y, box.width, box.height, kLine);
  canvas.text(cell.text, box, isDark(fill) ? 0xFFFFFF : 0x000000);
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
  const auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
  };
  // The length covers the data alone, whereas the checksum below covers the type and the data.
  // That is why those two are joined into one body first.
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

GridPngLayout::Box GridPngLayout::cell(size_t row, size_t column) const {
  // With three grid rows, row 4 is the second aside row. Grid columns have their own left edges
  // and widths, while aside cells are all equally wide and are placed by calculation.
  if (row < rows)
    return {columnLeft[column], gridTop + static_cast<int>(row) * (cellHeight - 1), columnWidth[column], cellHeight};
  return {asideLeft + static_cast<int>(column) * (asideCellWidth - 1),
          asideTop + static_cast<int>(row - rows) * (cellHeight - 1), asideCellWidth, cellHeight};
}

GridPngLayout gridPngLayout(const plat::GridReport& report) {
  GridPngLayout l;
  l.cellHeight = kCellHeight;
  l.rows = report.rows.size();
  const int step = kCellHeight - 1;
  int y = kMargin;
  int widest = 0;
  // Places one line of text at the cursor y, moves y below it and widens the picture if needed.
  // Calls must therefore be made in the order the lines appear.
  const auto line = [&](const std::string& text) {
    const GridPngLayout::Box box = textBox(text, kMargin, y);
    widest = std::max(widest, right(box));
    y += kCellHeight;
    return box;
  };
  l.caption = line(report.caption);
  y += 4;
  for (const std::string& text : report.summary) l.summary.push_back(line(text));
  y += 6;

  // The grid's columns first: the legend breaks its lines at the grid's width.
  int labelWidth = textWidth(report.rowHeader) + kTextPad;
  for (const plat::GridRow& row : report.rows) labelWidth = std::max(labelWidth, textWidth(row.label) + kTextPad);
  l.columnWidth = columnWidths(report);
  // The first column starts on the label column's right line: a label column 30 wide puts it at 8
  // + 29 = 37.
  int x = kMargin + labelWidth - 1;
  for (int w : l.columnWidth) {
    l.columnLeft.push_back(x);
    x += w - 1;
  }
  // After the loop x is on the last column's right line, so the edge just past the grid is one
  // further.
  const int gridRight = x + 1;

  // The legend may run as wide as the grid or the widest text so far, so it does not make the
  // picture wider than needed.
  const int wrap = std::max({gridRight, widest, kMargin + kLegendWrap});
  int legendX = kMargin;
  for (const plat::GridState& state : report.legend) {
    const int itemWidth = kSwatch + 4 + textWidth(state.label);
    // An item at the start of a line is not moved down, so one wider than the limit stays there
    // instead of leaving an empty line above it.
    if (legendX > kMargin && legendX + itemWidth > wrap) {
      legendX = kMargin;
      y += kCellHeight + 2;
    }
    // One pixel down centres the swatch of 14 in the text line of 16.
    l.swatches.push_back({legendX, y + 1, kSwatch, kSwatch});
    l.legendLabels.push_back(textBox(state.label, legendX + kSwatch + 4, y));
    widest = std::max(widest, right(l.legendLabels.back()));
    legendX += itemWidth + kLegendGap;
  }
  // Moves past the last legend line, which the loop leaves open, and adds a gap before the grid.
  y += kCellHeight + 10;

  const int headerRows = static_cast<int>(report.bands.size()) + 1;
  // The corner spans the band rows and the row of column headers: with two band levels that is 3 *
  // 15 + 1 = 46 pixels.
  l.rowHeader = {kMargin, y, labelWidth, headerRows * step + 1};
  // The grid's first row starts on the headers' bottom line, which the two share.
  l.gridTop = y + headerRows * step;
  const int gridBottom = l.gridTop + static_cast<int>(l.rows) * step + 1;
  widest = std::max(widest, gridRight);
  y = gridBottom;

  if (!report.aside.empty()) {
    y += 10;
    l.asideCaption = line(report.asideCaption);
    int asideLabelWidth = 0;
    for (const plat::GridRow& row : report.aside) asideLabelWidth = std::max(asideLabelWidth, textWidth(row.label));
    l.asideLeft = kMargin + asideLabelWidth + kTextPad;
    l.asideCellWidth = kCellWidth;
    l.asideTop = y;
    size_t asideColumns = 0;
    // Aside rows may differ in length, so the longest one decides how far the picture must reach.
    for (const plat::GridRow& row : report.aside) asideColumns = std::max(asideColumns, row.cells.size());
    widest = std::max(widest, l.asideLeft + static_cast<int>(asideColumns) * (kCellWidth - 1) + 1);
    y = l.asideTop + static_cast<int>(report.aside.size()) * step + 1;
  }
  l.width = widest + kMargin;
  l.height = y + kMargin;
  return l;
}

// The layout has to come from the same report, because the boxes are matched to its texts by
// index.
std::vector<uint8_t> gridPngPixels(const plat::GridReport& report, const GridPngLayout& l) {
  Canvas canvas(l.width, l.height);
  canvas.text(report.caption, l.caption, kInk, Align::Left);
  for (size_t i = 0; i < l.summary.size(); ++i) canvas.text(report.summary[i], l.summary[i], kInk, Align::Left);
  for (size_t i = 0; i < report.legend.size(); ++i) {
    const GridPngLayout::Box s = l.swatch(i);
    canvas.fill(s.x, s.y, s.width, s.height, report.legend[i].rgb);
    canvas.frame(s.x, s.y, s.width, s.height, 0x666666);
    canvas.text(report.legend[i].label, l.legendLabels[i], kInk, Align::Left);
  }
  // The rows' header, the bands, then the columns' headers, above the grid.
  const int step = kCellHeight - 1;
  const GridPngLayout::Box& corner = l.rowHeader;
  canvas.fill(corner.x, corner.y, corner.width, corner.height, kBandShades[0]);
  canvas.frame(corner.x, corner.y, corner.width, corner.height, kLine);
  canvas.text(report.rowHeader, corner, kInk);
  int top = corner.y;
  for (size_t level = 0; level < report.bands.size(); ++level, top += step) {
    size_t column = 0;
    for (const plat::GridBand& band : report.bands[level]) {
      // Bands that start beyond the last column have no place to be drawn, so the rest of the
      // level is skipped.
      if (column >= l.columnLeft.size()) break;
      const GridPngLayout::Box box{l.columnLeft[column], top,
                                   spanWidth(l.columnWidth, column, static_cast<size_t>(band.span)), kCellHeight};
      // Levels below the third reuse the last shade, which the column headers have as well.
      canvas.fill(box.x, box.y, box.width, box.height, kBandShades[std::min<size_t>(level, 2)]);
      canvas.frame(box.x, box.y, box.width, box.height, kLine);
      canvas.text(band.caption, box, kInk);
      column += static_cast<size_t>(band.span);
    }
  }
  // The band loop has moved top below its last level, so the column headers land in the row
  // directly above the grid.
  for (size_t c = 0; c < report.columns.size(); ++c) {
    const GridPngLayout::Box box{l.columnLeft[c], top, l.columnWidth[c], kCellHeight};
    canvas.fill(box.x, box.y, box.width, box.height, kBandShades[2]);
    canvas.frame(box.x, box.y, box.width, box.height, kLine);
    canvas.text(report.columns[c], box, kInk);
  }
  for (size_t r = 0; r < report.rows.size(); ++r) {
    // Only the vertical position is taken from this cell; the label uses the corner header's left
    // edge and width.
    const GridPngLayout::Box first = l.cell(r, 0);
    canvas.text(report.rows[r].label, {corner.x, first.y, corner.width, kCellHeight}, kInk);
    for (size_t c = 0; c < report.rows[r].cells.size() && c < l.columnLeft.size(); ++c)
      drawCell(canvas, report, report.rows[r].cells[c], l.cell(r, c));
  }
  if (!report.aside.empty()) canvas.text(report.asideCaption, l.asideCaption, kInk, Align::Left);
  for (size_t a = 0; a < report.aside.size(); ++a) {
    // Adding l.rows makes cell() choose the aside area instead of the grid.
    const GridPngLayout::Box first = l.cell(l.rows + a, 0);
    canvas.text(report.aside[a].label, {kMargin, first.y, l.asideLeft - kMargin, kCellHeight}, kInk, Align::Left);
    for (size_t c = 0; c < report.aside[a].cells.size(); ++c)
      drawCell(canvas, report, report.aside[a].cells[c], l.cell(l.rows + a, c));
  }
  return canvas.take();
}

std::string pngOf(const std::vector<uint8_t>& rgb, int width, int height) {
  // Each row after its filter byte (0: none).
  std::string raw;
  // One filter byte and three bytes a pixel for each row: a picture of 100 by 50 takes 50 * 301 =
  // 15050 bytes.
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * width * 3]), static_cast<size_t>(width) * 3);
  }
  // compressBound gives the largest size the packed data can have. compress2 then replaces it with
  // the real size, to which the buffer is cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  // PNG requires the header chunk first and the end chunk last.
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

plat::Status writeGridPng(const plat::GridReport& report, const std::string& hostPath) {
  const GridPngLayout layout = gridPngLayout(report);
  const std::string png = pngOf(gridPngPixels(report, layout), layout.width, layout.height);
  // Binary mode keeps bytes that look like line ends from being translated on Windows.
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Closing before the test flushes the remaining data, so a failure at that point is noticed too.
  // A failed open also shows here, since the stream stays in its failed state.
  out.close();
  if (!out) return plat::PlatformError{errno, hostPath, std::strerror(errno)};
  return {};
}
