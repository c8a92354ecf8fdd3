/*
 * Builds the page by appending to one string from top to bottom: styles, caption and summary,
 * legend, the grid, and a second table when there are aside rows. A state's index in the legend is
 * what ties the parts together. The style block defines a class for each index, and the legend's
 * swatches and the cells refer to that class, so the three must number the states alike.
 */
#include "headless/GridHtml.h"

#include <cstdio>

namespace {

std::string colourOf(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Dark text on light colours, white on dark ones.
bool isDark(uint32_t rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The weights add up to 1000, so the sum runs from 0 to 255000 and the limit lies about halfway.
  // Pure red gives 76245 and counts as dark, yellow gives 225930 and counts as light.
  return r * 299 + g * 587 + b * 114 < 128000;
}

std::string cellHtml(const plat::GridCell& cell) {
  // The empty cell is still written, because a cell's place in its row decides which column it
  // stands under.
  if (cell.state == plat::GridCell::kNoState) return "<td class=\"none\"></td>";
  const std::string state = std::to_string(cell.state);
  return "<td class=\"s" + state + "\" data-state=\"" + state + "\" title=\"" + escapeHtml(cell.details) + "\">" +
         escapeHtml(cell.text) + "</td>";
}

}  // namespace

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the original text means that the '&' of an inserted entity is not escaped again.
  // Working by bytes does not harm UTF-8, whose multi-byte sequences contain no ASCII bytes.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string gridReportHtml(const plat::GridReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escapeHtml(report.caption) +
      "</title>\n<style>\n"
      "body{font-family:sans-serif;font-size:13px;margin:16px;color:#222}\n"
      "h1{font-size:18px}\n"
      "table.grid{border-collapse:collapse}\n"
      "table.grid th,table.grid td{border:1px solid #999;padding:2px 4px;text-align:center;min-width:26px}\n"
      "table.grid th{background:#eee;font-weight:normal}\n"
      "td.none{background:#fff}\n"
      "ul.legend{list-style:none;padding:0}\n"
      "ul.legend li{display:inline-block;margin-right:14px}\n"
      "ul.legend span{display:inline-block;width:14px;height:14px;border:1px solid #666;vertical-align:middle;"
      "margin-right:4px}\n";
  // One rule serves both the td of a cell and the span of a swatch, so the legend cannot differ in
  // colour from the grid.
  for (size_t i = 0; i < report.legend.size(); ++i) {
    const uint32_t rgb = report.legend[i].rgb;
    html += "td.s" + std::to_string(i) + ",span.s" + std::to_string(i) + "{background:" + colourOf(rgb) +
            ";color:" + (isDark(rgb) ? "#fff" : "#000") + "}\n";
  }
  html += "</style>\n</head>\n<body>\n<h1>" + escapeHtml(report.caption) + "</h1>\n";
  for (const std::string& line : report.summary) html += "<p class=\"summary\">" + escapeHtml(line) + "</p>\n";
  html += "<ul class=\"legend\">\n";
  for (size_t i = 0; i < report.legend.size(); ++i)
    html += "<li><span class=\"s" + std::to_string(i) + "\"></span>" + escapeHtml(report.legend[i].label) + "</li>\n";
  html += "</ul>\n<table class=\"grid\">\n<thead>\n";
  const size_t levels = report.bands.size();
  for (size_t level = 0; level < levels; ++level) {
    html += "<tr>";
    // The corner header belongs to the first row only and reaches down over all band rows and the
    // column headers: two band levels give a rowspan of 3.
    if (level == 0)
      html += "<th rowspan=\"" + std::to_string(levels + 1) + "\">" + escapeHtml(report.rowHeader) + "</th>";
    for (const plat::GridBand& band : report.bands[level])
      html += "<th colspan=\"" + std::to_string(band.span) + "\">" + escapeHtml(band.caption) + "</th>";
    html += "</tr>\n";
  }
  html += "<tr>";
  // Without bands the loop above writes no row, so the corner header has to go in front of the
  // column headers.
  if (levels == 0) html += "<th>" + escapeHtml(report.rowHeader) + "</th>";
  for (const std::string& column : report.columns) html += "<th>" + escapeHtml(column) + "</th>";
  html += "</tr>\n</thead>\n<tbody>\n";
  for (const plat::GridRow& row : report.rows) {
    html += "<tr><th>" + escapeHtml(row.label) + "</th>";
    for (const plat::GridCell& cell : row.cells) html += cellHtml(cell);
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
  // Aside rows get no column headers, just a label followed by their cells. Without such rows the
  // heading is left out as well.
  if (!report.aside.empty()) {
    html += "<h2>" + escapeHtml(report.asideCaption) + "</h2>\n<table class=\"grid aside\">\n";
    for (const plat::GridRow& row : report.aside) {
      html += "<tr><th>" + escapeHtml(row.label) + "</th>";
      for (const plat::GridCell& cell : row.cells) html += cellHtml(cell);
      html += "</tr>\n";
    }
    html += "</table>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}
