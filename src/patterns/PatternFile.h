#pragma once
// Pattern files: scheme records ("@", one body line), exclusion records ("^", one body line)
// and match records (any other header, a match and a replacement line).
#include <string>
#include <string_view>

#include "patterns/PatternSet.h"
#include "patterns/TMMatch.h"
#include "text/TextFile.h"

namespace tolvane {

// Scheme records from the 17th on are loaded but own no bit of SchemeMask.
inline constexpr int kSchemeBits = 16;

// The next line that is not skipped (empty, or first non-blank character ";", "*" or a control
// character), unchanged; empty text at the end of the file.
std::string ReadPatternLine(TextLineReader& file);

// Sets Name and Number from a header line. Raises "The pattern file is invalid or has been
// modified,(%s)" when it holds no marker, and the integer-conversion error for a number word
// that is no 16-bit decimal integer.
void ParseHeader(std::string_view line, TMMatch& record);

// Fills the pattern set from the file and returns the number of match records.
// Raises the missing-file error, the header errors and "Match record %s not Include in scheme
// record"; records loaded before an error stay in the set. A file with a LF that follows no CR
// (saved with LF line ends) is refused before any record is read: it would read as one line.
int LoadPatterns(TPatternSet& patterns, std::string_view path);

// Sorts list[first..last], longest MatchLen first. Equal lengths take the order this quicksort
// gives: the scanner takes the first match record that matches, so this order is kept as is.
void SortByMatchLen(TMatchList& list, int first, int last);

// Bit j set when scheme record j (j < 16) occurs in the record's match bytes.
std::uint16_t SchemeMaskOf(const TMMatch& record, const TMatchList& schemes);

}  // namespace tolvane
