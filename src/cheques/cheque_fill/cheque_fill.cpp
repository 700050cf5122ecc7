// Cheque texts padded to their fields with the fill string.
#include "src/cheques/cheque_fill/cheque_fill.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print_form.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Pads the payee, amount and text lines of a cheque to the widths of their print-form fields with
// a repeated fill string from the settings. The form's name has to be stored through
// cheque_form_name first, because the width lookups read it back from there. The filling functions
// look up the width, trim the value and append what cheque_fill_rest makes for the room left.
// Padded results live in static buffers, so a caller must use or copy one before the next call of
// the same function, or for the same slot, replaces it.
constexpr int cheque_fill_max = 240;
constexpr int cheque_fill_slots = 14;
constexpr std::size_t cheque_fill_size = cheque_fill_max + 1;

std::string cheque_fill_setting(const char* name) {
  const char* value = SysKeyValue(name, "10");
  return value ? std::string(value) : std::string();
}

std::string cheque_fill_suffix() { return trimmed_right(cheque_fill_setting("CHEQPAYSUF")); }

bool cheque_fill_width_usable(int width) { return width >= 1 && width <= cheque_fill_max; }

// The fill for what the field has left over, never less than one character.
std::string cheque_fill_rest(int width, std::size_t used) {
  // With width 30 and 12 characters used, 18 are left; with 35 used the result is still one fill
  // character, so the text then runs past the width.
  const int left = width - static_cast<int>(used);
  return fill_text(left < 1 ? 1 : left);
}

}  // namespace

const char* cheque_form_name(const char* name, bool set) {
  // Keeps the name between calls, cut to 63 characters; until the first call with set true it is
  // empty.
  static char form[64];
  if (set) std::snprintf(form, sizeof form, "%s", name ? name : "");
  return form;
}

int cheque_field_width(const char* field) {
  // The shared pointer is held in a local so that the form outlives the use of the field pointer
  // taken from it.
  const std::shared_ptr<const PrintForm> form = find_print_form(cheque_form_name(nullptr, false));
  const PrintField* found = form && field ? form->field(field) : nullptr;
  return found ? found->width : 0;
}

bool fill_on() { return !cheque_fill_setting("CHEQUEFILL").empty(); }

const char* fill_text(int n) {
  static char text[cheque_fill_size];
  const std::string fill = cheque_fill_setting("CHEQUEFILL");
  text[0] = '\0';
  if (n < 1 || fill.empty()) return text;
  // The fill string is repeated whole and then cut: "*-" for 5 characters grows to "*-*-*-" and
  // prints as "*-*-*".
  const int count = n < static_cast<int>(cheque_fill_size) ? n : static_cast<int>(cheque_fill_size);
  std::string repeated;
  while (static_cast<int>(repeated.size()) < count) repeated += fill;
  std::snprintf(text, sizeof text, "%.*s", count, repeated.c_str());
  return text;
}

char* strip_char(char* text, char c) {
  // Two pointers walk the one buffer; the writing one never passes the reading one, so no
  // character is overwritten before it has been looked at.
  char* to = text;
  for (const char* from = text; *from; ++from)
    if (*from != c) *to++ = *from;
  *to = '\0';
  return text;
}

const char* fill_payee_name(const char* name, const char* field) {
  static char result[3 * cheque_fill_size];
  const int width = cheque_field_width(field);
  if (!cheque_fill_width_usable(width)) {
    std::snprintf(result, sizeof result, "%s", name ? name : "");
    return result;
  }
  const std::string payee = trimmed_right(name);
  // Filling need not be on here: without a fill string the payee still gets its suffix, with
  // nothing after it.
  const std::string suffix = cheque_fill_suffix();
  const std::string fill = cheque_fill_rest(width, payee.size() + suffix.size());
  std::snprintf(result, sizeof result, "%-s%-s%-s", payee.c_str(), suffix.c_str(), fill.c_str());
  return result;
}

const char* fill_line(const char* text, const char* field, int slot) {
  static char slots[cheque_fill_slots][cheque_fill_size];
  // A slot beyond the last one keeps its text unfilled in slot 1.
  const bool slot_usable = slot >= 0 && slot < cheque_fill_slots;
  if (!slot_usable) slot = 1;
  const int width = cheque_field_width(field);
  // With filling off the caller's own pointer goes back and no slot is written.
  if (!fill_on()) return text;
  if (!slot_usable || !cheque_fill_width_usable(width)) {
    std::snprintf(slots[slot], cheque_fill_size, "%s", text ? text : "");
  } else {
    const std::string line = trimmed_right(text);
    const std::string fill = cheque_fill_rest(width, line.size());
    std::snprintf(slots[slot], cheque_fill_size, "%-s%-s", line.c_str(), fill.c_str());
  }
  return slots[slot];
}

const char* fill_amount(const char* amount_text, const char* field) {
  static char result[3 * cheque_fill_size];
  const int width = cheque_field_width(field);
  if (!fill_on() || !cheque_fill_width_usable(width)) {
    std::snprintf(result, sizeof result, "%s", amount_text ? amount_text : "");
    return result;
  }
  char formatted[cheque_fill_size];
  std::snprintf(formatted, sizeof formatted, "    %s", amount_text ? amount_text : "");
  locnfmt(formatted);
  const std::string amount = trimmed_left(formatted);
  // The two leading fill characters count against the width.
  const std::size_t used = trimmed_right(amount_text).size() + 2;
  // Held as a string because cheque_fill_rest calls fill_text again, which rewrites the same
  // static buffer. For width 20 and "123.45" the count used is 6 + 2 = 8, leaving 12 fill
  // characters.
  const std::string lead = fill_text(2);
  const std::string fill = cheque_fill_rest(width, used);
  std::snprintf(result, sizeof result, "%-s%-s%-s", lead.c_str(), amount.c_str(), fill.c_str());
  return result;
}

const char* fill_security_line(const char* payee_name, const char* amount_text, const char* field) {
  static char result[5 * cheque_fill_size];
  result[0] = '\0';
  const int width = cheque_field_width(field);
  if (!cheque_fill_width_usable(width)) return result;
  char payee[cheque_fill_size];
  std::snprintf(payee, sizeof payee, "%s", trimmed_right(payee_name).c_str());
  strip_char(payee, ' ');
  const std::string currency = cheque_fill_setting("CHEQCURRS");
  const std::string amount = trimmed_right(amount_text);
  const std::string suffix = cheque_fill_suffix();
  // Payee "A B LTD" shrinks to "ABLTD" (5); with a 3-character currency text, a 6-character
  // amount, no suffix and width 30, the fill is 16.
  const std::string fill =
      cheque_fill_rest(width, std::strlen(payee) + currency.size() + amount.size() + suffix.size());
  std::snprintf(result, sizeof result, "%-s%-s%-s%-s%-s", payee, currency.c_str(), amount.c_str(), suffix.c_str(),
                fill.c_str());
  return result;
}
