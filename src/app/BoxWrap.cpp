#include "app/BoxWrap.h"

namespace tolvane::app {
namespace {

bool IsDriveColon(const QString& text, int at) {
  return at >= 1 && text[at] == ':' && text[at - 1].isLetter() && (at == 1 || !text[at - 2].isLetterOrNumber());
}

// Pieces that end where a line may break: after a blank or a backslash.
QStringList Pieces(const QString& line) {
  QStringList pieces;
  QString piece;
  for (const QChar c : line) {
    piece += c;
    if (c == ' ' || c == '\\') {
      pieces << piece;
      piece.clear();
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  return pieces;
}

QString TrimmedEnd(QString text) {
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// Breaks a piece wider than the width between characters; no part ends in a drive colon.
QStringList HardBreak(const QString& piece, const QFontMetrics& metrics, int width) {
  QStringList parts;
  int start = 0;
  while (start < piece.size()) {
    int end = start + 1;
    while (end < piece.size() && metrics.horizontalAdvance(piece.mid(start, end + 1 - start)) <= width) ++end;
    if (end < piece.size() && end - start > 2 && IsDriveColon(piece, end - 1)) end -= 2;  // keep "C:" with what follows
    parts << piece.mid(start, end - start);
    start = end;
  }
  return parts;
}

void WrapLine(const QString& line, const QFontMetrics& metrics, int width, QStringList& lines) {
  QString current;
  for (const QString& piece : Pieces(line)) {
    const QString joined = current + piece;
    // A piece wider than a whole line starts right here and is broken between characters.
    const bool overWide = metrics.horizontalAdvance(TrimmedEnd(piece)) > width;
    if (current.isEmpty() || overWide || metrics.horizontalAdvance(TrimmedEnd(joined)) <= width) {
      current = joined;
    } else {
      lines << TrimmedEnd(current);
      current = piece;
    }
    if (metrics.horizontalAdvance(TrimmedEnd(current)) > width) {
      QStringList parts = HardBreak(TrimmedEnd(current), metrics, width);
      current = parts.takeLast();
      lines << parts;
    }
  }
  lines << TrimmedEnd(current);
}

}  // namespace

QStringList WrapAtBreaks(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& line : text.split('\n')) WrapLine(line, metrics, width, lines);
  return lines;
}

QString ElideMiddleOfPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const int slash = static_cast<int>(path.lastIndexOf('\\'));
  const QString name = path.mid(slash + 1);
  const QString tail = "...\\" + name;
  // The longest start that leaves room for the elision and the whole file name.
  for (int keep = slash; keep > 0; --keep) {
    const QString candidate = path.left(keep) + tail;
    if (metrics.horizontalAdvance(candidate) <= width) return candidate;
  }
  return tail;
}

}  // namespace tolvane::app
