#pragma once
// Line breaking for the texts of boxes that name DOS paths. A path has no blanks, so a label's
// own word wrap either cuts it at the edge or breaks it where the text layout likes, after the
// drive's colon ("C:" at a line end, "\DEMO\..." on the next). These break at blanks and after
// backslashes only, never right after a drive colon.
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace tolvane::app {

// The lines of a text laid out in `width` pixels: its own line breaks stay; a line breaks after a
// blank (dropped at the end of the line) or after a backslash; a run wider than the width without
// either is broken between characters, but never right after a letter and its colon.
QStringList WrapAtBreaks(const QString& text, const QFontMetrics& metrics, int width);

// The path with its middle elided ("C:\A_LONG\...\DOSDATE.COM") so that it fits in `width`
// pixels: the file name always stays whole, then as much of the start as fits.
QString ElideMiddleOfPath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace tolvane::app
