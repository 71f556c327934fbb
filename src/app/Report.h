#pragma once
// The printed result: the title line, the rule, the pane's lines, the rule.
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace tolvane::app {

inline constexpr const char* kReportTitle = "      Tolvane 2000 Scan result     ";
inline constexpr const char* kReportRule = "======================================";
// The least margin of the printed page on every side: the printer's own margins when wider.
inline constexpr double kMinPrintMarginMm = 15.0;

std::vector<std::string> ReportLines(const std::vector<std::string>& paneLines);

// Widens the device's page margins to at least kMinPrintMarginMm.
void KeepPrintMargins(QPagedPaintDevice& device);

// Prints the lines top to bottom, page after page, inside the page margins. A line wider than the
// page is wrapped at its blanks and backslashes (a long path at its folders) and goes on two
// characters in. Raises EInOutError when the device cannot be painted on.
void PrintLines(QPagedPaintDevice& device, const std::vector<std::string>& lines);

}  // namespace tolvane::app
