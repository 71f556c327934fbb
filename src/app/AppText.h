#pragma once
// Texts between the core (byte strings) and Qt (QString): shown as UTF-8 with invalid bytes
// replaced, typed text handed back as UTF-8.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::app {

// The application title: task list and error box caption (with its trailing blank).
inline constexpr std::string_view kAppTitle = "Tolvane 2000 ";

inline QString FromBytes(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }

// Lines from `from` on as one text, a line end between two lines: a text pane takes them in one
// insert and lays them out once, instead of once per line.
inline QString JoinedLines(const std::vector<std::string>& lines, std::size_t from = 0) {
  QString text;
  for (std::size_t at = from; at < lines.size(); ++at) {
    if (at > from) text += QLatin1Char('\n');
    text += FromBytes(lines[at]);
  }
  return text;
}

}  // namespace tolvane::app
