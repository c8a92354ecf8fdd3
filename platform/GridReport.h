// A picture for the operator to read: a grid of coloured cells under a
// caption, with a legend. Each cell is in one of the legend's states (its
// colour), may carry a short text, and has details to show on hover or
// selection. Columns stand under one or more levels of bands (headers that
// span several columns); each row has its label. Cells that fit no row
// stand in a list of their own beside the grid. The logic fills it; a view
// draws it read-only (a window, an HTML page, a PNG image, the headless
// driver's lines) and knows nothing of what the cells stand for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

/// A state of the legend: its text and its colour (0xRRGGBB).
struct GridState {
  std::string label;
  uint32_t rgb = 0xFFFFFF;
  bool operator==(const GridState&) const = default;
};

/// A cell: the index of its state in the legend, or kNoState where nothing
/// is (drawn blank, no details).
struct GridCell {
  static constexpr int kNoState = -1;
  int state = kNoState;
  std::string text;     // short, drawn inside the cell
  std::string details;  // lines separated by "\n"
  bool operator==(const GridCell&) const = default;
};

struct GridRow {
  std::string label;
  std::vector<GridCell> cells;  // one per column
  bool operator==(const GridRow&) const = default;
};

/// A header over `span` neighbouring columns.
struct GridBand {
  std::string caption;
  int span = 1;
  bool operator==(const GridBand&) const = default;
};

struct GridReport {
  std::string caption;                        // the window's caption
  std::vector<std::string> summary;           // lines above the grid
  std::vector<GridState> legend;
  std::string rowHeader;                      // the caption over the rows' labels
  std::vector<std::vector<GridBand>> bands;   // levels, top first; each level's spans add up to the columns
  std::vector<std::string> columns;
  std::vector<GridRow> rows;
  std::string asideCaption;                   // the list of cells that fit no row
  std::vector<GridRow> aside;                 // each with one cell

  bool operator==(const GridReport&) const = default;
};

}  // namespace plat
