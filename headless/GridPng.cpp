#include "headless/GridPng.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr int kMargin = 8;
constexpr int kCellWidth = 28;
constexpr int kCellHeight = 16;
constexpr int kLabelWidth = 22;
constexpr int kSwatch = 14;
constexpr int kAsideLabelWidth = 84;
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr uint32_t kLine = 0x999999;
constexpr uint32_t kInk = 0x222222;
constexpr uint32_t kBandShades[] = {0xDDDDDD, 0xEEEEEE, 0xF6F6F6};

// 5 x 7 glyphs, a row a string, '#' inked.
struct Glyph {
  char c;
  const char* rows[7];
};
constexpr Glyph kFont[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'_', {"     ", "     ", "     ", "     ", "     ", "     ", "#####"}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
};

const Glyph* glyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// What the font can draw of a text: its glyphs and spaces, other letters
// left out.
std::string drawable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c == ' ' || glyphOf(c)) out += c;
  size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

int textWidth(const std::string& text) { return text.empty() ? 0 : static_cast<int>(text.size()) * 6 - 1; }

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3, 0xFF) {}

  void fill(int x, int y, int w, int h, uint32_t rgb) {
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row)
      for (int col = std::max(0, x); col < std::min(width_, x + w); ++col) put(col, row, rgb);
  }
  void frame(int x, int y, int w, int h, uint32_t rgb) {
    fill(x, y, w, 1, rgb);
    fill(x, y + h - 1, w, 1, rgb);
    fill(x, y, 1, h, rgb);
    fill(x + w - 1, y, 1, h, rgb);
  }
  // The text centred in the box, clipped to it.
  void text(const std::string& raw, int x, int y, int w, int h, uint32_t rgb) {
    std::string t = drawable(raw);
    while (!t.empty() && textWidth(t) > w - 2) t.pop_back();
    int left = x + (w - textWidth(t)) / 2;
    const int top = y + (h - 7) / 2;
    for (char c : t) {
      if (const Glyph* g = glyphOf(c))
        for (int r = 0; r < 7; ++r)
          for (int k = 0; k < 5; ++k)
            if (g->rows[r][k] == '#') put(left + k, top + r, rgb);
      left += 6;
    }
  }
  std::vector<uint8_t> take() { return std::move(rgb_); }

 private:
  void put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
  }

  int width_, height_;
  std::vector<uint8_t> rgb_;
};

bool isDark(uint32_t rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128000;
}

void drawCell(Canvas& canvas, const plat::GridReport& report, const plat::GridCell& cell, const GridPngLayout::Box& box) {
  uint32_t fill = kBackground;
  if (cell.state >= 0 && static_cast<size_t>(cell.state) < report.legend.size())
    fill = report.legend[static_cast<size_t>(cell.state)].rgb;
  canvas.fill(box.x, box.y, box.width, box.height, fill);
  canvas.frame(box.x, box.y, box.width, box.height, kLine);
  canvas.text(cell.text, box.x, box.y, box.width, box.height, isDark(fill) ? 0xFFFFFF : 0x000000);
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
  const auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

GridPngLayout::Box GridPngLayout::cell(size_t row, size_t column) const {
  if (row < rows)
    return {gridLeft + static_cast<int>(column) * (cellWidth - 1), gridTop + static_cast<int>(row) * (cellHeight - 1),
            cellWidth, cellHeight};
  return {asideLeft + static_cast<int>(column) * (cellWidth - 1),
          asideTop + static_cast<int>(row - rows) * (cellHeight - 1), cellWidth, cellHeight};
}

GridPngLayout::Box GridPngLayout::swatch(size_t state) const {
  return {legendLeft + static_cast<int>(state) * swatchStep, legendTop, kSwatch, kSwatch};
}

GridPngLayout gridPngLayout(const plat::GridReport& report) {
  GridPngLayout l;
  l.cellWidth = kCellWidth;
  l.cellHeight = kCellHeight;
  l.rows = report.rows.size();
  l.legendLeft = kMargin;
  l.legendTop = kMargin;
  l.swatchStep = kSwatch + 8;
  const int headerRows = static_cast<int>(report.bands.size()) + 1;
  l.gridLeft = kMargin + kLabelWidth;
  l.gridTop = l.legendTop + kSwatch + 10 + headerRows * (kCellHeight - 1);
  const int columns = static_cast<int>(report.columns.size());
  const int gridBottom = l.gridTop + static_cast<int>(l.rows) * (kCellHeight - 1) + 1;
  l.asideLeft = kMargin + kAsideLabelWidth;
  l.asideTop = gridBottom + (report.aside.empty() ? 0 : 10);
  const int asideBottom = l.asideTop + static_cast<int>(report.aside.size()) * (kCellHeight - 1) + 1;
  const int legendRight = l.legendLeft + static_cast<int>(report.legend.size()) * l.swatchStep;
  l.width = std::max({l.gridLeft + columns * (kCellWidth - 1) + 1, legendRight, l.asideLeft + kCellWidth}) + kMargin;
  l.height = std::max(gridBottom, asideBottom) + kMargin;
  return l;
}

std::vector<uint8_t> gridPngPixels(const plat::GridReport& report, const GridPngLayout& l) {
  Canvas canvas(l.width, l.height);
  for (size_t i = 0; i < report.legend.size(); ++i) {
    const GridPngLayout::Box s = l.swatch(i);
    canvas.fill(s.x, s.y, s.width, s.height, report.legend[i].rgb);
    canvas.frame(s.x, s.y, s.width, s.height, 0x666666);
  }
  // Bands, then the columns' headers, above the grid.
  const int step = kCellHeight - 1;
  int top = l.gridTop - static_cast<int>(report.bands.size() + 1) * step;
  for (size_t level = 0; level < report.bands.size(); ++level, top += step) {
    int column = 0;
    for (const plat::GridBand& band : report.bands[level]) {
      const int x = l.gridLeft + column * (kCellWidth - 1), w = band.span * (kCellWidth - 1) + 1;
      canvas.fill(x, top, w, kCellHeight, kBandShades[std::min<size_t>(level, 2)]);
      canvas.frame(x, top, w, kCellHeight, kLine);
      canvas.text(band.caption, x, top, w, kCellHeight, kInk);
      column += band.span;
    }
  }
  for (size_t c = 0; c < report.columns.size(); ++c) {
    const int x = l.gridLeft + static_cast<int>(c) * (kCellWidth - 1);
    canvas.fill(x, top, kCellWidth, kCellHeight, kBandShades[2]);
    canvas.frame(x, top, kCellWidth, kCellHeight, kLine);
    canvas.text(report.columns[c], x, top, kCellWidth, kCellHeight, kInk);
  }
  for (size_t r = 0; r < report.rows.size(); ++r) {
    const GridPngLayout::Box first = l.cell(r, 0);
    canvas.text(report.rows[r].label, kMargin, first.y, kLabelWidth, kCellHeight, kInk);
    for (size_t c = 0; c < report.rows[r].cells.size(); ++c) drawCell(canvas, report, report.rows[r].cells[c], l.cell(r, c));
  }
  for (size_t a = 0; a < report.aside.size(); ++a) {
    const GridPngLayout::Box first = l.cell(l.rows + a, 0);
    canvas.text(report.aside[a].label, kMargin, first.y, kAsideLabelWidth, kCellHeight, kInk);
    for (size_t c = 0; c < report.aside[a].cells.size(); ++c)
      drawCell(canvas, report, report.aside[a].cells[c], l.cell(l.rows + a, c));
  }
  return canvas.take();
}

std::string pngOf(const std::vector<uint8_t>& rgb, int width, int height) {
  // Each row after its filter byte (0: none).
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * width * 3]), static_cast<size_t>(width) * 3);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", "");
  return png;
}

plat::Status writeGridPng(const plat::GridReport& report, const std::string& hostPath) {
  const GridPngLayout layout = gridPngLayout(report);
  const std::string png = pngOf(gridPngPixels(report, layout), layout.width, layout.height);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) return plat::PlatformError{errno, hostPath, std::strerror(errno)};
  return {};
}
