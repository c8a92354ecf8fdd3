/*
 * Flattens a grid picture into two tables: one row per listed cell, then a single column holding
 * the summary lines followed by the legend's states.
 */
#include "headless/GridTable.h"

namespace {

std::string oneLine(std::string text) {
  // The search resumes at the replacement, which holds no newline, so the loop ends: "a\nb"
  // becomes "a; b".
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
  return text;
}

}  // namespace

plat::Report gridReportAsTables(const plat::GridReport& report) {
  std::vector<std::string> columns = report.columns;
  // Levels are prefixed last to first, so the first ends up outermost: band 2024 over band Jan
  // over column A gives "2024 / Jan / A".
  for (auto level = report.bands.rbegin(); level != report.bands.rend(); ++level) {
    size_t at = 0;
    for (const plat::GridBand& band : *level)
      for (int i = 0; i < band.span && at < columns.size(); ++i, ++at) columns[at] = band.caption + " / " + columns[at];
  }
  // A state outside the legend gets an empty label, not a read past its end.
  const auto stateLabel = [&](int state) -> std::string {
    return state >= 0 && static_cast<size_t>(state) < report.legend.size() ? report.legend[static_cast<size_t>(state)].label : "";
  };
  plat::ReportTable cells{"Файлы", {report.rowHeader, "Столбец", "Состояние", "Копий", "Сведения"}, {}};
  for (const plat::GridRow& row : report.rows)
    for (size_t c = 0; c < row.cells.size() && c < columns.size(); ++c)
      if (row.cells[c].state != plat::GridCell::kNoState)
        cells.rows.push_back({row.label, columns[c], stateLabel(row.cells[c].state), row.cells[c].text, oneLine(row.cells[c].details)});
  // Unlike grid cells, these are not filtered by kNoState.
  for (const plat::GridRow& row : report.aside)
    for (const plat::GridCell& cell : row.cells)
      cells.rows.push_back({"", report.asideCaption + ": " + row.label, stateLabel(cell.state), cell.text, oneLine(cell.details)});
  plat::ReportTable legend{"Итог", {"Сводка"}, {}};
  for (const std::string& line : report.summary) legend.rows.push_back({line});
  for (const plat::GridState& state : report.legend) legend.rows.push_back({"Состояние: " + state.label});
  return {report.caption, {cells, legend}};
}
