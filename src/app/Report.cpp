/*
 * Frames the pane's lines with a title and rules, and paints lines of text on a paged device.
 * PrintLines first widens the margins, then opens the painter, measures in the device's own units
 * and moves a baseline down the page, starting a new page when the next row would not fit.
 * Failures to open, to turn the page or to finish raise EInOutError.
 */
#include "app/Report.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "app/AppText.h"
#include "app/BoxWrap.h"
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

void KeepPrintMargins(QPagedPaintDevice& device) {
  QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter);
  margins.setLeft(std::max(margins.left(), kMinPrintMarginMm));
  margins.setTop(std::max(margins.top(), kMinPrintMarginMm));
  margins.setRight(std::max(margins.right(), kMinPrintMarginMm));
  margins.setBottom(std::max(margins.bottom(), kMinPrintMarginMm));
  device.setPageMargins(margins, QPageLayout::Millimeter);
}

void PrintLines(QPagedPaintDevice& device, const std::vector<std::string>& lines) {
  // Comes before begin, so that the viewport measured below already leaves out the widened
  // margins.
  KeepPrintMargins(device);
  QPainter painter;
  if (!painter.begin(&device)) throw EInOutError("Printing failed: the printer could not be opened");
  // A fixed-pitch face keeps the blanks of the pane's columns where they were.
  QFont font("Monospace");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  painter.setFont(font);
  const QFontMetrics metrics(painter.font(), &device);
  const int lineHeight = metrics.lineSpacing();
  // The painter's page is the printable area inside the margins.
  const int pageHeight = painter.viewport().height();
  const int pageWidth = painter.viewport().width();
  // A continued line stands two characters in, so that it reads as the rest of the line above.
  const int indent = metrics.horizontalAdvance("  ");
  // drawText takes the baseline, so the first row sits one ascent below the top edge.
  int y = metrics.ascent();
  for (const std::string& line : lines) {
    // The first part is wrapped to the narrower width too, which leaves room for the indent on the
    // rows after it.
    const QStringList parts = WrapAtBreaks(FromBytes(line), metrics, pageWidth - indent);
    for (int i = 0; i < parts.size(); ++i) {
      // Tested before drawing, so no blank page follows a full last one. With height 100, ascent
      // 10, descent 3 and spacing 14, baselines run from 10 to 94; 108 would pass the end and
      // starts a new page at 10.
      if (y + metrics.descent() > pageHeight) {
        if (!device.newPage()) throw EInOutError("Printing failed: a new page could not be started");
        y = metrics.ascent();
      }
      painter.drawText(i == 0 ? 0 : indent, y, parts[i]);
      y += lineHeight;
    }
  }
  if (!painter.end()) throw EInOutError("Printing failed: the document could not be finished");
}

}  // namespace tolvane::app
