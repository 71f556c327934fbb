#pragma once
// Texts between the core (byte strings) and Qt (QString): shown as UTF-8 with invalid bytes
// replaced, typed text handed back as UTF-8.
#include <QString>
#include <string>
#include <string_view>

namespace tolvane::app {

// The application title: task list and error box caption (with its trailing blank).
inline constexpr std::string_view kAppTitle = "Tolvane 2000 ";

inline QString FromBytes(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToBytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tolvane::app
