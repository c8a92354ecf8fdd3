// A report for the operator to read: a titled set of tables of text, each
// with a caption and column headers. The logic fills it; a view shows it
// read-only (a window of tables, the headless driver's lines) and knows
// nothing of where the rows came from.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

struct ReportTable {
  std::string caption;
  std::vector<std::string> columns;
  /// Each row holds one cell per column.
  std::vector<std::vector<std::string>> rows;

  bool operator==(const ReportTable&) const = default;
};

/// A button of the report's window that opens more (another window over
/// it); the report stays open. A view without buttons leaves it out.
struct ReportAction {
  std::string label;
  std::function<void()> run;

  bool operator==(const ReportAction& other) const { return label == other.label; }
};

struct Report {
  std::string caption;  // the window's caption
  std::vector<ReportTable> tables;
  std::vector<ReportAction> actions = {};

  bool operator==(const Report&) const = default;
};

}  // namespace plat
