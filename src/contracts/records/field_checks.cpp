// Checks of typed contract fields and the warning confirmed by F1 or F9.
#include "src/contracts/records/field_checks.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

namespace {

// Judges typed text and answers 1 to accept it, or 0 after a message that the silent bit
// suppresses. Options are added together: 10 is 2 + 8 and allows both blank and zero. The blank
// flag functions serve rows that must tell an empty number from a typed zero, and they share one
// static buffer.
constexpr int silent = 1, blank_allowed = 2, zero_allowed = 8, negative_allowed = 16;

bool field_checks_has(int options, int bit) { return (options & bit) != 0; }

// Shows the message with the field's text unless silent; 0.
int field_checks_refuse(const char* message, const char* field_name, int options) {
  if (!field_checks_has(options, silent)) fpopmsg(message, fmsg(field_name, 0), 0);
  return 0;
}

}  // namespace

// The next call, also one made through DefaultBlankFlag, overwrites the answer, so copy it before
// asking for another flag.
const char* BlankFlag(const char* text) {
  static char flag[2];
  flag[0] = text && *text ? 'N' : 'Y';
  flag[1] = '\0';
  return flag;
}

const char* DefaultBlankFlag(const char* form, const char* field) {
  *Geterrcode() = openform(form);
  char initial[61] = "";
  getinitval(form, field, initial, sizeof initial);
  return BlankFlag(initial);
}

int YesNoCheck(char* text, const char* field_name, int options) {
  if (!text || !*text) return 1;
  if (text[0] == ' ' && field_checks_has(options, blank_allowed)) return 1;
  if (!std::strchr("ynYN", text[0])) return field_checks_refuse("yes_no", field_name, options);
  // The cast to unsigned char is needed because toupper is undefined for negative character
  // values.
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return 1;
}

int CharCheck(const char* allowed, char character, const char* field_name, int options) {
  if (character == ' ' && field_checks_has(options, blank_allowed)) return 1;
  // With a null set only the empty field passes here, as well as a blank accepted above.
  if (character == '\0' || (allowed && std::strchr(allowed, character))) return 1;
  if (!field_checks_has(options, silent)) fpopmsg("invalid_char", fmsg(field_name, 0), fmsg(allowed ? allowed : "", 0), 0);
  return 0;
}

int AmountCheck(const char* text, double* value, int decimals, int options, const char* field_name) {
  const bool blank = _scomp(text, "") == 0;
  if (blank && !field_checks_has(options, blank_allowed)) return field_checks_refuse("blank", field_name, options);
  if (numchk(text ? text : "", value, decimals) != 0) return field_checks_refuse("invalid_value", field_name, options);
  // A blank text leaves before the zero and sign tests, so it needs only bit 2 and not the zero
  // bit as well.
  if (blank) return 1;
  // The value may lie in a row at an address not aligned for a double, so it is not read directly.
  const double amount = load_unaligned(value);
  if (amount == 0 && !field_checks_has(options, zero_allowed)) return field_checks_refuse("zero", field_name, options);
  if (amount < 0 && !field_checks_has(options, negative_allowed)) return field_checks_refuse("negative", field_name, options);
  return 1;
}

bool WarningF1F9(const char* message_key) {
  allowkey(1, 9, 0);
  return poplist(fmsg(message_key, 0), fmsg("f1_f9_warning", 0), 0) == 1;
}

const char* EncodeWarningNumber(int number, int width) {
  static char text[24];
  if (width > 6) poplist("EncodeWarningNumber size > 6", 0);
  // The width is a minimum: 42 in width 5 gives three blanks and "42", while a longer number keeps
  // all its digits.
  std::snprintf(text, sizeof text, "%*d", width, number);
  return text;
}
