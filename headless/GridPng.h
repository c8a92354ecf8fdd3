// A picture (plat::GridReport) as a PNG image, drawn without a window
// system: the caption and the summary, the legend (swatches and their
// texts), the grid (the rows' header, band headers shaded by level, a row
// per row label), each cell filled with its state's colour and its short
// text, then the cells that fit no row under their caption. Texts are
// drawn in the console font of headless/GridFont.h, Cyrillic included; a
// column is widened until the headers over it fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Expected.h"
#include "platform/GridReport.h"

/// Where the image puts things, in pixels.
struct GridPngLayout {
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };
  int width = 0, height = 0;
  /// The cell of a row and column (rows, then the aside's rows after them).
  Box cell(size_t row, size_t column) const;
  /// The swatch of a legend state.
  Box swatch(size_t state) const { return swatches[state]; }

  Box caption;
  std::vector<Box> summary;
  std::vector<Box> swatches, legendLabels;
  Box rowHeader;                        // over the rows' labels, beside the bands
  std::vector<int> columnLeft, columnWidth;
  int gridTop = 0, cellHeight = 0;
  size_t rows = 0;
  Box asideCaption;
  int asideTop = 0, asideLeft = 0, asideCellWidth = 0;
};

GridPngLayout gridPngLayout(const plat::GridReport& report);

/// The image's RGB pixels, row by row, as the layout places them.
std::vector<uint8_t> gridPngPixels(const plat::GridReport& report, const GridPngLayout& layout);

/// A PNG file of RGB pixels (8 bits a channel).
std::string pngOf(const std::vector<uint8_t>& rgb, int width, int height);

/// Writes the picture as a PNG file at a host path.
plat::Status writeGridPng(const plat::GridReport& report, const std::string& hostPath);
