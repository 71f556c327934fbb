#include "app/Report.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "app/AppText.h"
#include "text/Errors.h"

namespace tolvane::app {

std::vector<std::string> ReportLines(const std::vector<std::string>& paneLines) {
  std::vector<std::string> lines;
  lines.reserve(paneLines.size() + 3);
  lines.emplace_back(kReportTitle);
  lines.emplace_back(kReportRule);
  lines.insert(lines.end(), paneLines.begin(), paneLines.end());
  lines.emplace_back(kReportRule);
  return lines;
}

void PrintLines(QPagedPaintDevice& device, const std::vector<std::string>& lines) {
  QPainter painter;
  if (!painter.begin(&device)) throw EInOutError("Printing failed: the printer could not be opened");
  // A fixed-pitch face keeps the blanks of the pane's columns where they were.
  QFont font("Monospace");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  painter.setFont(font);
  const QFontMetrics metrics(painter.font(), &device);
  const int lineHeight = metrics.lineSpacing();
  const int pageHeight = painter.viewport().height();
  int y = metrics.ascent();
  for (const std::string& line : lines) {
    if (y + metrics.descent() > pageHeight) {
      if (!device.newPage()) throw EInOutError("Printing failed: a new page could not be started");
      y = metrics.ascent();
    }
    painter.drawText(0, y, FromBytes(line));
    y += lineHeight;
  }
  if (!painter.end()) throw EInOutError("Printing failed: the document could not be finished");
}

}  // namespace tolvane::app
