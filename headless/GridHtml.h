// A picture (plat::GridReport) as one self-contained HTML page for the
// station's paperwork: styles inline, no scripts, no outside files. Every
// text is escaped; each cell's details are its title (shown on hover) and
// a cell carries its state as class "s<index>" and data-state.
#pragma once

#include <string>

#include "platform/GridReport.h"

/// The page, UTF-8.
std::string gridReportHtml(const plat::GridReport& report);

/// Text escaped for HTML content and attribute values (& < > " ').
std::string escapeHtml(const std::string& text);
