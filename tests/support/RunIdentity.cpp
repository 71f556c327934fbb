/*
 * Replaces each run id and elapsed time in the text with a fixed value, then, if withoutHead is
 * set, cuts the run object's line together with its line end.
 */
#include "support/RunIdentity.h"

#include <regex>

namespace tolvane::test {

std::string WithoutRunIdentity(const std::string& jsonLines, bool withoutHead) {
  static const std::regex id("\"run_id\":\"[0-9a-f]+\"");
  static const std::regex elapsed("\"elapsed_seconds\":[0-9.e+-]+");
  static const std::regex head("^\\{\"type\":\"run\",[^\n]*\n");
  std::string text = std::regex_replace(jsonLines, id, "\"run_id\":\"-\"");
  text = std::regex_replace(text, elapsed, "\"elapsed_seconds\":0");
  if (withoutHead) text = std::regex_replace(text, head, "");
  return text;
}

}  // namespace tolvane::test
