// Small text routines: number texts, hyphens, splits,
// month texts and currency codes.
#include "src/common/general_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/result_ring.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Formats, splits and compares short texts and falls back on the base currency where a code is
// blank. Number and character texts come from a ring of result slots that each routine owns. The
// hyphen and currency routines return a single static buffer instead, so their next call
// overwrites the earlier result.
constexpr std::size_t kRotatingSlots = 20;

// Puts the error code back after the key is read, so a caller's pending status survives the
// look-up. A missing key gives an empty text.
std::string base_currency() {
  const int status = *Geterrcode();
  const char* value = GetSysKeyQuiet("BASECURR");
  *Geterrcode() = status;
  return value ? value : "";
}

}  // namespace

// A slot holds 20 characters and the terminator. Width 8 with 2 decimals turns 3.14159 into "3.14"
// behind four blanks.
const char* fmt_double(double value, int width, int decimals) {
  static ResultRing<21, kRotatingSlots> ring;
  char* slot = ring.next();
  std::snprintf(slot, ring.slot_size, "%*.*f", width, decimals, value);
  return slot;
}

const char* fmt_int(long value, int width) {
  static ResultRing<21, kRotatingSlots> ring;
  char* slot = ring.next();
  std::snprintf(slot, ring.slot_size, "%*ld", width, value);
  return slot;
}

const char* char_text(char character) {
  static ResultRing<2, kRotatingSlots> ring;
  char* slot = ring.next();
  slot[0] = character;
  slot[1] = '\0';
  return slot;
}

const char* strip_hyphens(const char* text) {
  static char stripped[100];
  std::size_t n = 0;
  for (; text && *text && n + 1 < sizeof stripped; ++text)
    if (*text != '-') stripped[n++] = *text;
  stripped[n] = '\0';
  return stripped;
}

// Each separator restarts the second part, so "a/b/c" split at "/" gives "a" and "c". No length is
// checked: each buffer must hold its longest part and a terminator.
int split_at_char(const char* text, char* first, char* second, char separator) {
  first[0] = second[0] = '\0';
  char* out = first;
  std::size_t n = 0;
  for (; text && *text; ++text) {
    if (*text == separator) {
      out[n] = '\0';
      out = second;
      n = 0;
      continue;
    }
    out[n++] = *text;
  }
  out[n] = '\0';
  return 0;
}

// Reads the day from position 0, the month from 3 and the year from 6: "05/11/24" asks for message
// "mon_11". A text too short for a month uses "mon_00".
void date_month_text(char* out, const char* date_text) {
  const int month = std::strlen(date_text) > 3 ? std::atoi(date_text + 3) : 0;
  char key[8];
  std::snprintf(key, sizeof key, month < 10 ? "mon_0%d" : "mon_%d", month);
  const char* year = std::strlen(date_text) > 6 ? date_text + 6 : "";
  std::sprintf(out, "%-2.2s %s %2.2s", date_text, fmsg(key, 0), year);
}

const char* curr_or_base(const char* code) {
  static char currency[4];
  std::snprintf(currency, sizeof currency, "%-3.3s", blank(code) ? base_currency().c_str() : code);
  return currency;
}

int is_base_curr(const char* code) {
  if (blank(code)) return 1;
  // Both sides are padded to three characters, so a code of "US" equals a base currency stored as
  // "US ".
  char a[4], b[4];
  std::snprintf(a, sizeof a, "%-3.3s", code);
  std::snprintf(b, sizeof b, "%-3.3s", base_currency().c_str());
  return std::strcmp(a, b) == 0 ? 1 : 0;
}

// Here -1 means the range is acceptable, not an error; a blank bound leaves that end open.
int range_in_order(const char* low, const char* high) {
  if (blank(low) || blank(high) || _scomp(low, high) <= 0) return -1;
  return 0;
}

// Everything except "*" divides, a null operator included, so the factor must not be zero then.
void apply_factor_round(double* out, double amount, const char* op, double factor, int decimals) {
  const double value = op && op[0] == '*' ? amount * factor : amount / factor;
  *out = vemoround(value, decimals, 0);
}

// For width 4, "AB" gains two blanks and "ABCDEF" becomes "ABCD". The width must not be negative,
// as it is cast to an unsigned size.
std::string fit_text(const char* text, int width) {
  std::string fitted(text ? text : "", 0, text ? strnlen(text, static_cast<std::size_t>(width)) : 0);
  fitted.resize(static_cast<std::size_t>(width), ' ');
  return fitted;
}

bool blank_text(const char* text, int width) { return width <= 0 || blank(text, static_cast<std::size_t>(width)); }

namespace {
// The cast to unsigned char is needed because toupper and tolower are undefined for negative
// values, which accented characters can have in a plain char.
std::string cased(const char* text, int (*change)(int)) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

std::string upper_text(const char* text) { return cased(text, std::toupper); }
std::string lower_text(const char* text) { return cased(text, std::tolower); }
