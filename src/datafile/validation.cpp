// Validators of form input and how they report a refused value.
#include "src/datafile/validation.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/captions.h"

namespace {
// Judges typed values and, for a refused one, reports it and finds the form field to return to.
// Each validator answers 1 for a good value; otherwise it goes through validation_refuse, which
// calls report_invalid_field and yields the 0 that the validator returns. The flags are passed on
// unchanged, so the caller's one argument also settles how a refusal is shown.
constexpr std::size_t KEY_PART = 18;

bool empty_text(const char* text) { return !text || clplen(text) == 0; }

int validation_refuse(const char* key, const char* field, const char* focus, int* field_no, int flags) {
  report_invalid_field(key, field, focus, field_no, flags);
  return 0;
}
}  // namespace

void report_invalid_field(const char* message_key, const char* field, const char* focus,
                          int* field_no, int flags) {
  const char* name = field ? field : "";
  if (flags & validflag::silent) {
    // no message
  } else if (flags & validflag::press_list) {
    std::string press = fmsg("press_label", getlabel(fkey::confirm), 0);
    poplist(name, press.c_str(), nullptr);
  } else {
    // The key invalid_date_range has exactly 18 characters, so it stays whole and becomes
    // invalid_date_range_p or invalid_date_range_n; a longer key loses its tail before the suffix
    // is added.
    std::string key = std::string(message_key ? message_key : "").substr(0, KEY_PART);
    if (*name) {
      key += "_p";
      std::string caption = code_msg(name);
      fpopmsg(key.c_str(), caption.c_str(), 0);
    } else {
      key += "_n";
      fpopmsg(key.c_str(), 0);
    }
  }
  // Runs for silent refusals too, so the caller can still place the cursor.
  if (field_no) *field_no = getfieldno(focus && *focus ? focus : name, 0);
}

int valid_yes(char* text, const char* field, const char* focus, int* field_no, int flags) {
  if (empty_text(text)) {
    return (flags & validflag::blank_ok) ? 1 : validation_refuse("invalid_yes", field, focus, field_no, flags);
  }
  if (clplen(text) == 1 && std::strchr("YyNn", text[0])) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return 1;
  }
  return validation_refuse("invalid_yes", field, focus, field_no, flags);
}

int valid_date(long day, const char* field, const char* focus, int* field_no, int flags) {
  // Day 0 counts as blank and passes only with blank_ok; a negative day is refused whatever the
  // flags.
  if (day > 0 || (day == 0 && (flags & validflag::blank_ok))) return 1;
  return validation_refuse("invalid_date", field, focus, field_no, flags);
}

int valid_range(const char* from, const char* to, const char* field, const char* focus,
                int* field_no, int flags) {
  if (empty_text(to) || _scomp(from, to) <= 0) return 1;
  return validation_refuse("invalid_range", field, focus, field_no, flags);
}

int valid_date_range(long from, long to, const char* field, const char* focus, int* field_no,
                     int flags) {
  // Equal days pass, and a to day of 0 leaves the range open: 10 to 10 is valid, 10 to 9 is not.
  if (to == 0 || to >= from) return 1;
  return validation_refuse("invalid_date_range", field, focus, field_no, flags);
}
