// Postcode placement in the last address line of a row.
#include "src/pricing/postcode_address.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"

namespace {

// Rewrites the last address line of a row in place so that it carries the postcode. The kind gives
// the postcode's offset, the first letter of the system key gives the layout, and the new text is
// built in a local buffer before the line is cleared.
constexpr int last_line_offset = 156;
constexpr int line_bytes = 34;       // 33 characters and the end zero
constexpr int text_width = 33;

}  // namespace

std::string address_line_join(const char* line, const char* postcode) {
  const std::string joined = field_text(line, text_width) + " " + field_text(postcode, text_width);
  char out[40];
  std::snprintf(out, sizeof out, "%-32.32s", joined.c_str());
  return out;
}

void postcode_address(void* row, const char* kind) {
  int postcode_offset = 0;
  // Width shared by the text and the postcode in mode "C", without the blank between them.
  int free_base = 31;
  switch (kind ? kind[0] : '\0') {
    case 'O': postcode_offset = 769; break;
    case 'P': postcode_offset = 505; break;
    case 'C': postcode_offset = 505; free_base = 29; break;
    // An unknown, empty or null kind leaves the row untouched.
    default: return;
  }
  char* bytes = static_cast<char*>(row);
  char* line = bytes + last_line_offset;
  const char* postcode = bytes + postcode_offset;
  const std::string text = field_text(line, text_width);

  int status = 0;
  const std::string value = syskey("POSTCODE", syskey_quiet, nullptr, &status);
  if (status < 0 || value.find_first_not_of(' ') == std::string::npos) return;
  char mode = value[0];
  // With no text to join, the postcode stands alone whatever letter the key begins with.
  if (text.empty()) mode = 'O';

  char out[line_bytes + 8] = "";
  if (mode == 'C') {
    const std::string code = field_text(postcode, text_width);
    // For kind "P", 20 characters of text leave 11 for the postcode, 32 in all with the blank. A
    // full line is left as it is.
    const int free_width = free_base - static_cast<int>(text.size());
    if (free_width <= 0) return;
    std::snprintf(out, sizeof out, "%s %*.*s", text.c_str(), free_width, free_width, code.c_str());
  } else if (mode == 'O') {
    std::snprintf(out, sizeof out, "%-32.32s", postcode);
  } else if (mode == 'L') {
    std::snprintf(out, sizeof out, "%s", address_line_join(text.c_str(), postcode).c_str());
  } else {
    return;
  }
  std::memset(line, 0, line_bytes);
  // At most 33 of the 34 cleared bytes are filled, so the end zero stays.
  std::memcpy(line, out, std::min<std::size_t>(std::strlen(out), text_width));
}
