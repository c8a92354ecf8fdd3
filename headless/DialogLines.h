// The dialog lines: how the headless driver prints each dialog, and how the
// desktop program's trace and the scenario tests write the same lines.
// Fields are separated by a TAB; every field but the first (the line's
// kind: BOX, MSG, INPUT, MONTH, SHELL, CAPTION, BEEP, ERROR, and a report's
// REPORT, TABLE and ROW) has CR, LF, TAB and backslash escaped as
// \r \n \t \\.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/GridReport.h"
#include "platform/Report.h"

/// A field of a line: \r \n \t and backslash written as escapes.
std::string escapeField(std::string_view text);

/// The fields joined by TABs, all but the first escaped (no line end).
std::string dialogLine(const std::vector<std::string_view>& fields);

/// Message box flags as the lines write them: "0x" and upper-case hex.
std::string flagsField(unsigned flags);
/// A month as the lines write it: "yyyy-mm".
std::string monthField(int year, int month);

/// BOX caption text flags answer (the answer's script word, see buttonWord).
std::string boxLine(std::string_view caption, std::string_view text, unsigned flags, std::string_view answerWord);
/// INPUT caption prompt initial entered (`entered` nullptr: "<cancel>").
std::string inputLine(std::string_view caption, std::string_view prompt, std::string_view initial,
                      const std::string* entered);
/// MONTH shown chosen (not chosen: "cancel").
std::string monthLine(int shownYear, int shownMonth, bool chosen, int year, int month);
/// SHELL copy|delete flags title.
std::string shellLine(unsigned operation, unsigned flags, std::string_view title);
/// A report, one line each: REPORT caption; then per table TABLE caption
/// and its column headers, and ROW and its cells per row.
std::vector<std::string> reportLines(const plat::Report& report);
/// A picture, one line each: GRID caption; SUMMARY per summary line;
/// LEGEND state label and colour (#rrggbb) per state; CELL row label,
/// column (its bands and header joined by " / "), state label, text and
/// details per filled cell; ASIDE label, state label, text and details per
/// cell that fits no row.
std::vector<std::string> gridReportLines(const plat::GridReport& report);
