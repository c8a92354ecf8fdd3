// A picture written for the station's paperwork: the HTML page read back
// by Python's HTML parser (every name escaped, each cell's state, text and
// details as written), the PNG image decoded here (its size, the colour of
// known cells and of the legend's swatches).
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "headless/DialogLines.h"
#include "headless/GridHtml.h"
#include "headless/GridPng.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// Names an operator could give that break a careless page.
plat::GridReport samplePicture() {
  plat::GridReport p;
  p.caption = "Обзор месяца: Март 2004 <b>";
  p.summary = {"Повреждено: 1 файл (0403011A.TL1)."};
  p.legend = {{"новый & <свежий>", 0xF2C14E}, {"проверен", 0x4CAF50}, {"повреждён \"!\"", 0xE53935}};
  p.rowHeader = "День";
  p.bands = {{{"Зондирование 1A", 3}}, {{"результаты", 1}, {"сырые данные", 2}}};
  p.columns = {"RE1", "ST1", "TL1"};
  p.rows = {{"01", {{1, "2", "0403011A.RE1\nКопии: 'DISK1' & <A:>"}, {0, "", "0403011A.ST1"}, {2, "", "0403011A.TL1"}}},
            {"02", {{}, {1, "1", "0403021A.ST1\tпроверен"}, {}}}};
  p.asideCaption = "Файлы вне дней месяца";
  p.aside = {{"0403999F.RE1", {{0, "", "0403999F.RE1 \\ вне"}}}};
  return p;
}

Lines parsedPage(const std::filesystem::path& page) {
  std::error_code ec;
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
  EXPECT_EQ(text.find("<b>"), std::string::npos);
  EXPECT_EQ(text.find("<A:>"), std::string::npos);
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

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
  for (size_t at = 8; at + 12 <= file.size() && !ended;) {
    const uint32_t length = be32(file, at);
    const std::string type = file.substr(at + 4, 4), data = file.substr(at + 8, length);
    const std::string body = file.substr(at + 4, length + 4);
    if (crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) != be32(file, at + 8 + length))
      throw std::runtime_error("bad CRC of " + type);
    if (type == "IHDR") {
      png.width = static_cast<int>(be32(data, 0));
      png.height = static_cast<int>(be32(data, 4));
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) throw std::runtime_error("not 8-bit RGB, not interlaced");
    } else if (type == "IDAT") {
      packed += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended) throw std::runtime_error("no IEND");
  const size_t stride = static_cast<size_t>(png.width) * 3;
  std::string raw((stride + 1) * static_cast<size_t>(png.height), '\0');
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    throw std::runtime_error("the pixels do not inflate");
  png.rgb.assign(stride * static_cast<size_t>(png.height), 0);
  for (int y = 0; y < png.height; ++y) {
    const uint8_t filter = static_cast<uint8_t>(raw[y * (stride + 1)]);
    for (size_t i = 0; i < stride; ++i) {
      const int x = static_cast<uint8_t>(raw[y * (stride + 1) + 1 + i]);
      const int a = i >= 3 ? png.rgb[y * stride + i - 3] : 0, b = y > 0 ? png.rgb[(y - 1) * stride + i] : 0;
      const int c = i >= 3 && y > 0 ? png.rgb[(y - 1) * stride + i - 3] : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      const int predictor = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      png.rgb[y * stride + i] = static_cast<uint8_t>(x + predictor);
    }
  }
  return png;
}

TEST(GridReportFiles, ThePngShowsEachCellInItsStatesColour) {
  testing_support::TempDir tmp;
  const plat::GridReport picture = samplePicture();
  const std::string path = (tmp.path() / "overview.png").string();
  ASSERT_TRUE(writeGridPng(picture, path).ok());
  const Png png = decodePng(testing_support::readHostFile(path));
  const GridPngLayout layout = gridPngLayout(picture);
  EXPECT_EQ(png.width, layout.width);
  EXPECT_EQ(png.height, layout.height);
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
  int ink = 0;
  for (int y = counted.y + 1; y < counted.y + counted.height - 1; ++y)
    for (int x = counted.x + 1; x < counted.x + counted.width - 1; ++x) ink += png.at(x, y) != 0x4CAF50u;
  EXPECT_GT(ink, 5);
}

}  // namespace
