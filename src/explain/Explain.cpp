#include "explain/Explain.h"

#include <algorithm>

#include "explain/Hex.h"

namespace tolvane::explain {

namespace {

// How code at a place is decoded: the part's mode, 16-bit where the layout knows nothing.
TCodeMode ModeAt(const TExeLayout& layout, const TPlace& place) {
  return place.Part != nullptr ? place.Part->Mode : layout.Mode;
}

std::string LineAddress(const TExeLayout& layout, std::int64_t offset) {
  const TPlace place = Locate(layout, offset);
  if (place.Part == nullptr) return Hex(static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0)), 8);
  return AddressText(place, place.Address);
}

TDecodeRequest RequestAt(const TExeLayout& layout, const TPlace& anchor, int anchorIndex) {
  TDecodeRequest request;
  request.Mode = ModeAt(layout, anchor);
  request.Wrap16 = anchor.Part == nullptr || anchor.Segmented;
  // The address of the first byte, counted back from the anchor's.
  request.Address = anchor.Address - static_cast<std::uint64_t>(anchorIndex);
  return request;
}

void FillAddresses(const TExeLayout& layout, std::int64_t position, TExplanation& out) {
  for (std::vector<TCodeLine>* lines : {&out.Before, &out.After})
    for (TCodeLine& line : *lines) line.Address = LineAddress(layout, position + line.Offset);
}

// One line for each run of bytes that lie in one part (or outside every part): "(27 bytes of
// the MZ header)".
void AddSummaryLines(const TExeLayout& layout, std::span<const std::uint8_t> bytes, std::int64_t position,
                     std::vector<TCodeLine>& lines) {
  std::size_t k = 0;
  while (k < bytes.size()) {
    const TPlace place = Locate(layout, position + static_cast<std::int64_t>(k));
    std::size_t end = k + 1;
    while (end < bytes.size() && Locate(layout, position + static_cast<std::int64_t>(end)).Part == place.Part) ++end;
    TCodeLine& line = lines.emplace_back();
    line.Offset = static_cast<std::int64_t>(k);
    line.Bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(k), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    line.Summary = true;
    const std::size_t count = end - k;
    // The place without its address: "NE segment 1 (data)", "MZ header".
    const std::size_t classEnd = place.Text.find(") ");
    const std::string where = place.Part == nullptr           ? std::string("outside every part")
                              : classEnd == std::string::npos ? "of " + place.Text
                                                              : "of " + place.Text.substr(0, classEnd + 1);
    line.Text = "(" + std::to_string(count) + (count == 1 ? " byte " : " bytes ") + where + ")";
    k = end;
  }
}

// The bytes of the hit's part are decoded; those of the window that lie before it (another
// segment, a gap between sections) are shown as data, and those after it are left out.
std::vector<TCodeLine> DecodeInPart(const TExeLayout& layout, TDecodeRequest request, const TPlace& place,
                                    std::int64_t position) {
  const auto size = static_cast<std::int64_t>(request.Bytes.size());
  std::int64_t first = 0;
  std::int64_t last = size;
  if (place.Part != nullptr) {
    first = std::clamp(place.Part->FileStart - position, std::int64_t{0}, size);
    last = std::clamp(place.Part->FileStart + place.Part->FileSize - position, first, size);
  }
  std::vector<TCodeLine> lines;
  AddSummaryLines(layout, request.Bytes.first(static_cast<std::size_t>(first)), position, lines);
  // Decoding that starts where the part starts starts on an instruction: it is not moved to make
  // the match start one (a match may begin inside an instruction).
  if (place.Part != nullptr && place.Part->FileStart >= position) request.AlignToMark = false;
  request.Bytes = request.Bytes.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
  request.Address += static_cast<std::uint64_t>(first);
  request.MarkStart -= static_cast<int>(first);
  request.MarkEnd -= static_cast<int>(first);
  for (TCodeLine& line : Decode(request)) {
    line.Offset += first;
    lines.push_back(std::move(line));
  }
  return lines;
}

bool OutsideCode(const TPlace& place) {
  return place.Part != nullptr && place.Part->Class != TPartClass::Code && place.Part->Class != TPartClass::Other;
}

}  // namespace

TExplanation ExplainInstance(const TExeLayout& layout, const TInstanceBytes& instance) {
  TExplanation out;
  const int hit = std::clamp(instance.Hit, 0, static_cast<int>(instance.Before.size()));
  const TPlace place = Locate(layout, instance.Position + hit);
  out.Place = place.Text;
  out.InData = OutsideCode(place);

  TDecodeRequest request = RequestAt(layout, place, hit);
  request.Bytes = instance.Before;
  request.MarkStart = hit;
  request.MarkEnd = hit + std::max(instance.MatchLen, 1);
  out.Before = DecodeInPart(layout, request, place, instance.Position);
  if (!instance.After.empty()) {
    request.Bytes = instance.After;
    out.After = DecodeInPart(layout, request, place, instance.Position);
  }
  FillAddresses(layout, instance.Position, out);
  return out;
}

TExplanation ExplainBytes(const TExeLayout& layout, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  TExplanation out;
  const TPlace place = Locate(layout, offset);
  out.Place = place.Text;
  out.InData = OutsideCode(place);
  TDecodeRequest request = RequestAt(layout, place, 0);
  request.Bytes = bytes;
  request.AlignToMark = false;
  request.InstructionsAfter = static_cast<int>(bytes.size());
  out.Before = Decode(request);
  FillAddresses(layout, offset, out);
  return out;
}

namespace {

std::string BytesColumn(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) text += (text.empty() ? "" : " ") + Hex(b, 2);
  constexpr std::size_t kWidth = 20;  // six bytes; longer instructions push the text on
  if (text.size() < kWidth) text.resize(kWidth, ' ');
  return text;
}

void AddListing(const std::vector<TCodeLine>& lines, std::string_view indent, std::vector<std::string>& out) {
  std::size_t width = 0;  // addresses of different parts may differ in length
  for (const TCodeLine& line : lines) width = std::max(width, line.Address.size());
  for (const TCodeLine& line : lines) {
    std::string address = line.Address;
    address.resize(width, ' ');
    out.push_back(std::string(indent) + (line.Marked ? "> " : "  ") + address + "  " +
                  BytesColumn(line.Summary ? std::vector<std::uint8_t>{} : line.Bytes) + " " + line.Text);
  }
}

}  // namespace

std::vector<std::string> ExplanationLines(const TExplanation& explanation, std::string_view indent) {
  std::vector<std::string> out;
  out.push_back(std::string(indent) + explanation.Place + (explanation.InData ? ", in data" : ""));
  if (explanation.After.empty()) {
    AddListing(explanation.Before, indent, out);
    return out;
  }
  out.push_back(std::string(indent) + "before:");
  AddListing(explanation.Before, indent, out);
  out.push_back(std::string(indent) + "after:");
  AddListing(explanation.After, indent, out);
  return out;
}

}  // namespace tolvane::explain
