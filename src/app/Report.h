#pragma once
// The printed result: the title line, the rule, the pane's lines unchanged, the rule.
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace tolvane::app {

inline constexpr const char* kReportTitle = "      Tolvane 2000 Scan result     ";
inline constexpr const char* kReportRule = "======================================";

std::vector<std::string> ReportLines(const std::vector<std::string>& paneLines);

// Prints the lines one printed line each, top to bottom, page after page; a line wider than the
// page is neither wrapped nor cut by the report. Raises EInOutError when the device cannot be
// painted on.
void PrintLines(QPagedPaintDevice& device, const std::vector<std::string>& lines);

}  // namespace tolvane::app
