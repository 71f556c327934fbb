// tolvane show FILE OFFSET: the place and the instructions at any offset of a file, for looking
// up an instance from the fix log (whose entries give the window's offset). Changes nothing.
#include <CLI/CLI.hpp>

#include <charconv>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "explain/ByteSource.h"
#include "explain/Explain.h"
#include "host/Host.h"
#include "text/Errors.h"
#include "text/Text.h"

namespace tolvane::cli {
namespace {

// Setup binds these to the parser by reference and Run reads them after parsing, so they must
// outlive Setup.
std::string file;
std::string offsetText;
int length = 80;

// A decimal number, or a hexadecimal one written 0x1A2 or 1A2h.
bool ParseOffset(std::string_view text, std::int64_t& value) {
  int base = 10;
  // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is refused
  // below. Both "0x1A2" and "1A2h" leave "1A2", which is 418.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    text.remove_suffix(1);
    base = 16;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops quietly at the first character it cannot use and accepts a minus sign, so
  // "12abc" is caught by the end test and "-5" by the sign test; overflow sets the error code.
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && value >= 0;
}

void Setup(CLI::App& app) {
  CLI::App* command =
      app.add_subcommand("show",
                         "Show where an offset of a file lies in its structure and the instructions there; "
                         "only reads, so it runs without the driver line");
  command->add_option("file", file, "DOS path or host path of the file")->required();
  command->add_option("offset", offsetText, "File offset: decimal (as the fix log gives it) or hex (0x1A2, 1A2h)")
      ->required();
  command->add_option("--length", length, "Bytes to decode from the offset")
      ->check(CLI::Range(1, 4096))
      ->capture_default_str()
      ->type_name("N");
}

int Run(TCliContext& context, const CLI::App&) {
  std::int64_t offset = 0;
  if (!ParseOffset(offsetText, offset)) throw EUsageError("'" + offsetText + "' is not a valid offset.");
  const std::string path = context.DosPath(file);
  const explain::TFileSource source(path);
  if (!source.IsOpen()) RaiseUserError("Cannot open file %s", {path});
  // An offset equal to the size is refused too, so at least one byte is left to read, and an empty
  // file has no valid offset.
  if (offset >= source.Size())
    RaiseUserError("Offset %d lies past the end of %s (%d bytes)", {offset, path, source.Size()});
  // Shortened near the end of the file: offset 290 of 300 bytes with length 80 reads 10.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::int64_t>(length, source.Size() - offset)));
  if (!source.Read(offset, bytes.data(), static_cast<std::int64_t>(bytes.size())))
    RaiseUserError("Cannot read file %s", {path});
  const explain::TExeLayout layout = explain::ReadLayout(source, path);
  // The offset is shown in decimal even when typed in hex: 0x1A2 appears as 418.
  Host().AppendMessage(Cut255(path + "," + std::to_string(offset)));
  for (const std::string& line : explain::ExplanationLines(explain::ExplainBytes(layout, offset, bytes), "  "))
    Host().AppendMessage(line);
  return kExitOk;
}

const TCommandRegistrar registrar{Setup, Run, TDriverGate::NotRequired};

}  // namespace
}  // namespace tolvane::cli
