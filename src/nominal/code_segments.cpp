// The segments of a nominal code.
#include "src/nominal/code_segments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/posting_code_browse.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/datafile/code_structure.h"

// Cuts nominal codes into parts, either purely at their hyphens or by the lengths of a code
// structure as well. The functions share no state except the rotating buffers of code_segment and
// the cost-centre length, which is worked out once. Here the tail is moved with memmove,
// terminator included, so out may be the same buffer as text.
void code_tail(const char* text, char* out) {
  const char* hyphen = text ? std::strchr(text, '-') : nullptr;
  const char* rest = hyphen ? hyphen + 1 : "";
  std::memmove(out, rest, std::strlen(rest) + 1);
}

// Skips segment - 1 hyphens, then copies up to the next one: segment 2 of "12-34-56" is "34". A
// null text, a segment below 1 or one past the last hyphen gives an empty string. The ninth call
// overwrites the first result.
const char* code_segment(const char* text, int segment) {
  static char results[8][17];
  static int next = 0;
  char* result = results[next];
  next = (next + 1) % 8;
  const char* start = text ? text : "";
  for (int i = 1; i < segment && start; ++i) {
    start = std::strchr(start, '-');
    if (start) ++start;
  }
  if (!start || segment < 1) start = "";
  const char* end = std::strchr(start, '-');
  const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
  std::snprintf(result, sizeof results[0], "%.*s", static_cast<int>(length < 16 ? length : 16), start);
  return result;
}

void nl_split_code_segments(const char* code, char* segment1, char* segment2, char* segment3, char* segment4,
                            char* segment5) {
  const int* lengths = posting_code_current_structure();
  char* segments[] = {segment1, segment2, segment3, segment4, segment5};
  constexpr int widths[] = {16, 14, 12, 10, 8};
  const std::string text(code ? code : "");
  std::size_t start = 0;
  for (int i = 0; i < kCodeSegments; ++i) {
    const auto length = static_cast<std::size_t>(lengths[i] > 0 ? lengths[i] : 0);
    const std::string part = length && start < text.size() ? text.substr(start, length) : "";
    std::snprintf(segments[i], static_cast<std::size_t>(widths[i]) + 1, "%-*.*s", widths[i], widths[i],
                  length ? part.c_str() : "");
    // The next segment begins after the hyphen that follows this one.
    const std::size_t hyphen = start < text.size() ? text.find('-', start + length) : std::string::npos;
    // With a first length of 4, "1000-20" has its hyphen at 4, so the next segment starts at 5.
    // Without a further hyphen, start moves to the end and the remaining segments come out blank.
    start = hyphen == std::string::npos ? text.size() : hyphen + 1;
  }
}

int cost_centre_part_length() {
  static const int length = [] {
    const std::string structure = trimmed_right(SysKeyValue("NLCCSTR", "00"));
    if (structure.empty()) return 0;
    int lengths[kCodeSegments] = {};
    code_structure_parse(structure.c_str(), lengths);
    return code_segments_length(lengths, 4);
  }();
  return length;
}
