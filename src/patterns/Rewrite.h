#pragma once
// Rewriting pattern source files ("Pattern.Sav", "Search.Sav") into pattern files: every entry
// renumbered, every string in the normalised notation with filler letters sprinkled through it.
//
// Our choices where the format leaves room:
//  - A text with filler never passes 255 characters: filler letters stop where the line is
//    full, so nothing of the pattern is cut. A normalised text that alone passes 255 characters
//    cannot be read back whole and is refused (nothing is written for that file).
//  - A record whose normalised text comes out empty would give an empty body line, which the
//    reader skips. Such a record can never match; it is written in a form that reads back the
//    same record: "]" once per position when it has positions but no elements, "[" and its
//    bytes with no closing "]" for an unclosed bracket run, and "-" (an ignored character) when
//    it has nothing at all. So schemes keep their places (and their bits) and no line is lost.
//  - A text that begins with a gap ("*") gets one filler letter in front: a line beginning with
//    "*" is a comment to the reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "patterns/PatternSet.h"
#include "patterns/TMMatch.h"

namespace tolvane {

std::string ByteToHex(std::uint8_t byte);
// Elements in order, nothing between: "12", "??", "%1", "[5678]", "*04". Empty when MatchLen is 0.
std::string MatchToText(const TMMatch& record);
// One item per replacement position: "12", "??", "%1". Empty when MatchLen is 0.
std::string ReplToText(const TMMatch& record);
// After each character zero, one or two filler letters G..Z, each with chance 49 in 100, as
// long as the text stays within 255 characters.
std::string AddFiller(std::string_view text);
// Puts the filler generator back to its start state (as at program start).
void ResetFillerRandom();

// The body line written for a record's match string or replacement: the normalised text (or
// the stand-in for an empty one) with filler. Raises a TUserException when the normalised text
// passes 255 characters.
std::string MatchLine(const TMMatch& record);
std::string ReplLine(const TMMatch& record);

// Writes the pattern set to the file (replacing it only once the whole file is written).
void WritePatterns(const TPatternSet& patterns, std::string_view path);

}  // namespace tolvane
