/*
 * Formats dialogs and reports as records of one line each, with TAB between the fields. The
 * builders all hand their fields to dialogLine, which escapes everything after the first field, so
 * a TAB or line end inside a text cannot split a record. The two report functions return their
 * records in reading order, from the caption down to the cells.
 */
#include "headless/DialogLines.h"

#include <cstdio>

#include "platform/WinTypes.h"

std::string escapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      // The backslash is escaped too, so a text holding a backslash and an n stays distinct from
      // one holding a line feed. AnswerScript's unescape turns these same four escapes back.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string dialogLine(const std::vector<std::string_view>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    // The first field is written raw: the builders here pass fixed kind words, which hold nothing
    // to escape.
    line += i == 0 ? std::string(fields[i]) : escapeField(fields[i]);
  }
  return line;
}

std::string flagsField(unsigned flags) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", flags);
  return buf;
}

std::string monthField(int year, int month) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

std::string boxLine(std::string_view caption, std::string_view text, unsigned flags, std::string_view answerWord) {
  return dialogLine({"BOX", caption, text, flagsField(flags), answerWord});
}

std::string inputLine(std::string_view caption, std::string_view prompt, std::string_view initial,
                      const std::string* entered) {
  // A null pointer and an empty string differ: the first writes "<cancel>", the second leaves the
  // last field empty.
  return dialogLine({"INPUT", caption, prompt, initial, entered ? std::string_view(*entered) : "<cancel>"});
}

std::string monthLine(int shownYear, int shownMonth, bool chosen, int year, int month) {
  // The temporary strings made here live until the end of the full expression, so the views passed
  // to dialogLine stay valid while it copies them.
  return dialogLine({"MONTH", monthField(shownYear, shownMonth), chosen ? monthField(year, month) : "cancel"});
}

std::string shellLine(unsigned operation, unsigned flags, std::string_view title) {
  const std::string op = operation == plat::FO_COPY     ? "copy"
                         : operation == plat::FO_DELETE ? "delete"
                                                        : std::to_string(operation);
  return dialogLine({"SHELL", op, flagsField(flags), title});
}

std::vector<std::string> reportLines(const plat::Report& report) {
  std::vector<std::string> lines{dialogLine({"REPORT", report.caption})};
  // `first` is a pointer so that a ROW can have no caption at all, while a table with an empty
  // caption still writes an empty field.
  const auto fieldsLine = [](std::string_view kind, const std::string* first, const std::vector<std::string>& rest) {
    std::vector<std::string_view> fields{kind};
    if (first) fields.push_back(*first);
    fields.insert(fields.end(), rest.begin(), rest.end());
    return dialogLine(fields);
  };
  for (const plat::ReportTable& table : report.tables) {
    lines.push_back(fieldsLine("TABLE", &table.caption, table.columns));
    for (const auto& row : table.rows) lines.push_back(fieldsLine("ROW", nullptr, row));
  }
  return lines;
}

std::vector<std::string> gridReportLines(const plat::GridReport& report) {
  std::vector<std::string> lines{dialogLine({"GRID", report.caption})};
  for (const std::string& line : report.summary) lines.push_back(dialogLine({"SUMMARY", line}));
  for (const plat::GridState& state : report.legend) {
    char colour[8];
    // The mask limits the number to six digits, so '#', the digits and the terminator fill the
    // buffer exactly.
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(state.rgb & 0xFFFFFF));
    lines.push_back(dialogLine({"LEGEND", state.label, colour}));
  }
  // Each column named by the bands above it and its own header.
  std::vector<std::string> columns = report.columns;
  // Going from the lowest level to the top puts each higher caption in front: "2004" over "March"
  // over "1" gives "2004 / March / 1". Each level walks the columns from the left by its bands'
  // spans and stops at the last column.
  for (auto level = report.bands.rbegin(); level != report.bands.rend(); ++level) {
    size_t at = 0;
    for (const plat::GridBand& band : *level)
      for (int i = 0; i < band.span && at < columns.size(); ++i, ++at) columns[at] = band.caption + " / " + columns[at];
  }
  const auto stateLabel = [&](int state) -> std::string {
    // A state outside the legend gets an empty label, so its cell is still printed.
    return state >= 0 && static_cast<size_t>(state) < report.legend.size() ? report.legend[static_cast<size_t>(state)].label : "";
  };
  for (const plat::GridRow& row : report.rows)
    for (size_t c = 0; c < row.cells.size() && c < columns.size(); ++c) {
      const plat::GridCell& cell = row.cells[c];
      // Only cells without a state are left out; a cell with a state but no text still gets its
      // line. The aside cells below are not filtered.
      if (cell.state == plat::GridCell::kNoState) continue;
      lines.push_back(dialogLine({"CELL", row.label, columns[c], stateLabel(cell.state), cell.text, cell.details}));
    }
  for (const plat::GridRow& row : report.aside)
    for (const plat::GridCell& cell : row.cells)
      lines.push_back(dialogLine({"ASIDE", row.label, stateLabel(cell.state), cell.text, cell.details}));
  return lines;
}
