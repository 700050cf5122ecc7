// Display texts and the operator's form of column values.
#include "src/datafile/dictionary/column_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/dictionary/column_values_internal.h"
#include "src/datafile/upper_calls.h"

using namespace column_values_detail;

namespace {
constexpr int MAX_DISPLAY_WIDTH = 78;
constexpr int COLUMN_TEXT_MAX = 200;
// Numbers are laid out in a field of this width for locnfmt, which is why ValueToExternal needs at
// least 41 bytes of output.
constexpr int NUMBER_WIDTH = 40;
constexpr int MIN_WORK_SIZE = 100;

// These four codes have no named constant. They count as dates for the field format, but
// display_text has no case for them.
bool is_date_kind(int type) { return type >= 54 && type <= 57; }

std::string day_text(long day) {
  char text[16];
  DayToText(text, day);
  return text;
}

// Takes seconds, so callers holding minutes multiply by 60 first; the layout follows the current
// time format setting.
std::string time_text(long seconds) {
  char text[32];
  numtim(text, seconds, Get_timfmt());
  return text;
}

// "h hours m minutes [s seconds]" of a duration in seconds.
std::string duration_text(long seconds, bool with_seconds) {
  // 3725 seconds split into 1 hour, 2 minutes and 5 seconds. Each word is cut to 20 characters,
  // which keeps the longest line within the buffer whatever the message texts hold.
  char text[160];
  const std::string hours = fmsg("hours_word", 0);
  const std::string minutes = fmsg("minutes_word", 0);
  if (with_seconds) {
    const std::string secs = fmsg("seconds_word", 0);
    std::snprintf(text, sizeof text, "%ld %-.20s %ld %-.20s %ld %-.20s", seconds / 3600, hours.c_str(),
                  seconds % 3600 / 60, minutes.c_str(), seconds % 60, secs.c_str());
  } else {
    std::snprintf(text, sizeof text, "%ld %-.20s %ld %-.20s", seconds / 3600, hours.c_str(),
                  seconds % 3600 / 60, minutes.c_str());
  }
  return text;
}

// The display text of a value; false for a type with none.
bool display_text(const void* value, int type, int length, const char* decimals, std::string& out) {
  char text[400];
  switch (type) {
    case dbtype::text:
    case dbtype::number_text:
    case dbtype::date_text:
      // Numbers and dates held as text are shown as stored, without being parsed or reformatted.
      out = text_of(value, length);
      return true;
    case dbtype::yes_no:
      out.assign(1, *static_cast<const char*>(value));
      return true;
    case dbtype::int32:
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(int32_of(value)));
      break;
    case dbtype::real:
      // A single blank counts as given and atoi turns it into 0 decimals, so 12.7 would show as
      // 13; a null or empty text is needed to reach encnum.
      if (decimals && *decimals) {
        std::snprintf(text, sizeof text, "%.*f", std::atoi(decimals), double_of(value));
      } else {
        std::snprintf(text, sizeof text, "%s", encnum(double_of(value)));
      }
      break;
    case dbtype::day:
      out = day_text(int32_of(value));
      return true;
    case dbtype::day_text:
      // The day number is stored as digits. Text that is no number reads as 0, which day_text
      // shows as empty.
      out = day_text(std::atol(text_of(value, length).c_str()));
      return true;
    case dbtype::time:
      out = time_text(int32_of(value));
      return true;
    case dbtype::time_text:
      out = time_text(std::atol(text_of(value, length).c_str()));
      return true;
    case dbtype::seconds:
      out = duration_text(int32_of(value), true);
      return true;
    case dbtype::int16:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(int16_of(value)));
      break;
    case dbtype::int32_item:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(int32_of(value)));
      break;
    case dbtype::minutes:
      // 135 minutes become 8100 seconds and show as 2 hours 15 minutes, with no seconds part.
      out = duration_text(60L * int32_of(value), false);
      return true;
    case dbtype::time_minutes:
      out = time_text(60L * int32_of(value));
      return true;
    // Codes 6, 12 and 60 also end here, although the format functions below give them a letter and
    // a width; DbValToString then returns 0 for them.
    default:
      return false;
  }
  out = text;
  return true;
}

// Writes at most length characters and then the NUL, so the output must hold length + 1 bytes. A
// negative length counts as 0 and gives an empty text.
void copy_cut(char* output, const std::string& text, int length) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(length, 0)));
  std::memcpy(output, text.data(), n);
  output[n] = '\0';
}

void show_number_error(const char* error) {
  const std::string press = fmsg("press_label", getlabel(fkey::confirm), 0);
  poplist(error, press.c_str(), nullptr);
}

// The first character of a message text ("Y" of "Yes").
char first_of(const char* key) { return fmsg(key, 0)[0]; }

}  // namespace

namespace column_values_detail {

// A positive length reads a fixed field of that many bytes; 0 or less reads up to the text's own
// NUL, which ColumnToText uses for columns of free length.
std::string text_of(const void* value, int length) {
  const char* text = static_cast<const char*>(value);
  return length <= 0 ? std::string(text) : field_text_untrimmed(text, static_cast<std::size_t>(length));
}

// Values in a packed row can start at any byte, so they are copied out; reading through a cast
// pointer could be misaligned. The same holds for the two readers below.
std::int32_t int32_of(const void* value) {
  std::int32_t n;
  std::memcpy(&n, value, sizeof n);
  return n;
}

std::int16_t int16_of(const void* value) {
  std::int16_t n;
  std::memcpy(&n, value, sizeof n);
  return n;
}

double double_of(const void* value) {
  double d;
  std::memcpy(&d, value, sizeof d);
  return d;
}

void show_invalid_number(const char* error) { show_number_error(error); }

}  // namespace column_values_detail

// Times and durations (9, 10, 11, 58, 59) fall to the default S, and DbTypeDisplayWidth likewise
// takes their width from the length. A new type code needs a case in all three format functions,
// or it is treated as text.
char DbTypeFormatLetter(int type) {
  switch (type) {
    case 2: case 50: return 'Y';
    case 3: case 4: case 5: case 12: case 51: case 52: case 60: return 'N';
    case 6: return 'M';
    case 7: case 8: case 53: return 'D';
    default: return is_date_kind(type) ? 'D' : 'S';
  }
}

std::string DbTypeFormatDecimals(int type, int decimals) {
  switch (type) {
    case 3: case 4: case 51: case 52: return "0";
    case 5: case 6: case 12: case 60: return std::to_string(decimals);
    default: return " ";
  }
}

// A text of length 20 keeps width 20, while one of length 200 is capped at 78.
int DbTypeDisplayWidth(int type, int length) {
  switch (type) {
    case 2: case 50: return 1;
    case 3: case 4: case 51: case 52: return 5;
    case 5: case 6: case 12: case 60: return 15;
    case 7: case 8: case 53: return 8;
    default: return is_date_kind(type) ? 8 : std::min(length, MAX_DISPLAY_WIDTH);
  }
}

char* DayToText(char* output, long day) {
  output[0] = '\0';
  if (day <= 0) return output;
  datconv(output, day);
  // Whatever separators datconv wrote, positions 2 and 5 become slashes, so 03.04.99 turns into
  // 03/04/99. The length test keeps the writes inside the text.
  if (std::strlen(output) >= 8) output[2] = output[5] = '/';
  return output;
}

int DbValToString(char* output, const void* value, int type, int length, const char* decimals,
                  int output_length) {
  std::string text;
  // A null value is treated like a type without display text. The text is built in full before
  // anything is copied, so a failure leaves the output as it was.
  if (!value || !display_text(value, type, length, decimals, text)) return 0;
  copy_cut(output, text, output_length);
  return -1;
}

int ColumnToText(const DbColumn* column, char* output, const void* value, int decimals) {
  std::string text;
  switch (column->type) {
    case dbtype::text:
      text = text_of(value, column->free_length ? 0 : column->length).substr(0, COLUMN_TEXT_MAX);
      break;
    case dbtype::real: {
      char number[400];
      // Negative decimals count as 0 here, since printf would take a negative precision as none
      // given and print six.
      std::snprintf(number, sizeof number, "%.*f", std::max(decimals, 0), double_of(value));
      text = number;
      break;
    }
    case dbtype::date_text:
      // The stored date goes through a day number and back, so it comes out as dd/mm/yy, or empty
      // when datchk gives 0 or less. DbValToString shows the same column as stored.
      text = day_text(datchk(text_of(value, column->length).c_str()));
      break;
    case dbtype::int32:
    case dbtype::day:
    case dbtype::day_text:
    case dbtype::time:
    case dbtype::int32_item:
      // The result needs no test because display_text has a case for each of these five types, and
      // none of them uses the decimals.
      display_text(value, column->type, column->length, nullptr, text);
      break;
    default:
      return 0;
  }
  copy_cut(output, text, COLUMN_TEXT_MAX);
  return -1;
}

int ValueToExternal(char* output, const char* input, int type, const char* direction) {
  // A null or empty direction converts to the operator's form.
  const bool to_internal = direction && direction[0] == 'I';
  const char* in = input ? input : "";
  switch (type) {
    case dbtype::text: case dbtype::time: case dbtype::time_text:
    case dbtype::seconds: case dbtype::minutes: case dbtype::time_minutes:
      std::strcpy(output, in);
      return -1;
    case dbtype::yes_no: {
      // The operator's letters come from the message texts: with a yes text of Oui, a stored Y is
      // shown as O and an entered O is stored as Y. Only the first character is replaced, and
      // letters that match neither pass through unchanged.
      const char yes = first_of("yes"), no = first_of("no");
      std::strcpy(output, in);
      if (to_internal) {
        // The test for an empty input matters if a message text is empty too: the two NULs would
        // match and Y would overwrite the terminator.
        if (in[0] && in[0] == yes) output[0] = 'Y';
        else if (in[0] && in[0] == no) output[0] = 'N';
      } else {
        if (in[0] == 'Y') output[0] = yes;
        else if (in[0] == 'N') output[0] = no;
      }
      return -1;
    }
    case dbtype::int32: case dbtype::number_text: case dbtype::real:
    case dbtype::int16: case dbtype::int32_item: {
      if (to_internal) {
        // numval returns an error text, or null for a valid number, and judges the input with its
        // blanks and commas still in place. After that 1,250.5 is stored as 1250.5.
        if (const char* error = numval(in, nullptr)) {
          show_number_error(error);
          return 0;
        }
        // The plain number: no blanks, no thousands separators.
        std::string plain;
        for (const char* p = in; *p; ++p)
          if (*p != ' ' && *p != ',') plain += *p;
        std::strcpy(output, plain.c_str());
        return -1;
      }
      char number[NUMBER_WIDTH + 1];
      // Width and precision together make exactly 40 characters: 12.5 gets 36 blanks in front, and
      // a longer text loses its end. locnfmt then works in place on a field of fixed size, and the
      // leading blanks are dropped afterwards.
      std::snprintf(number, sizeof number, "%*.*s", NUMBER_WIDTH, NUMBER_WIDTH, in);
      locnfmt(number);
      const char* start = number + std::strspn(number, " ");
      std::memmove(output, start, std::strlen(start) + 1);
      return -1;
    }
    case dbtype::day: case dbtype::day_text: case dbtype::date_text: {
      if (!to_internal) {
        fmtdat(output, in, NUMBER_WIDTH + 1);
        return -1;
      }
      // The internal form made here is dd/mm/yy text even for a column that stores a day number,
      // matching what display_text produces. Only a negative day is refused; 0 passes and gives an
      // empty text.
      const long day = valdat(in);
      if (day < 0) {
        fpopmsg("invalid_date", 0);
        return 0;
      }
      DayToText(output, day);
      return -1;
    }
    default:
      fpopmsg("cannot_valid_dbtype", in, 0);
      return 0;
  }
}

int DbValToExternal(char* output, const void* value, int type, int kind, int length,
                    const char* decimals, int output_length, int unknown_flag) {
  bool made = false;
  if (kind == 1) {
    const std::string code = text_of(value, length);
    // A blank unit code means no unit rather than an unknown one, so it succeeds with an empty
    // text and the unknown flag has no effect.
    if (clplen(code.c_str()) == 0) {
      output[0] = '\0';
      return -1;
    }
    copy_cut(output, datafile_upper_calls().period_unit_text(code.c_str()), output_length);
    // An empty text from the lookup marks the code as unknown and leads to the fallback at the
    // end.
    made = output[0] != '\0';
  } else {
    // Room for any display text, whatever the column's byte length.
    const int work_length = std::max(length, MIN_WORK_SIZE);
    // The column's byte length says little about its text: a 4-byte duration can need dozens of
    // characters, so at least 100 are allowed.
    std::string shown(static_cast<std::size_t>(work_length) + 1, '\0');
    if (DbValToString(shown.data(), value, type, length, decimals, work_length)) {
      // Sized to what ValueToExternal asks for: the shown text's length plus 41 bytes, which is
      // still 41 when that text is empty.
      std::string external(std::strlen(shown.c_str()) + NUMBER_WIDTH + 1, '\0');
      made = ValueToExternal(external.data(), shown.c_str(), type, "E") != 0;
      if (made) copy_cut(output, external.c_str(), output_length);
    }
  }
  if (made) return -1;
  copy_cut(output, unknown_flag == 1 ? fmsg("unknown_value", 0) : "", output_length);
  return 0;
}

int RBUnitColumn(const char* table, const char* column) {
  if (!table || !column || std::strncmp(table, "rb_", 3) != 0) return 0;
  // Names may be padded with blanks, so column and table are both cut at the first blank before
  // they are compared.
  std::string name(column, std::strcspn(column, " "));
  const std::string unit = "_unit";
  // This quick test drops most columns before the list is searched, so a pair added below must end
  // in _unit and its table must start with rb_.
  if (name.size() < unit.size() || name.compare(name.size() - unit.size(), unit.size(), unit) != 0)
    return 0;
  struct Pair { const char* column; const char* table; };
  static const Pair pairs[] = {
      {"allow_period_unit", "rb_price_category"}, {"average_period_unit", "rb_allowed_usage"},
      {"buy_period_unit", "rb_equipment"},        {"charge_lag_unit", "rb_charge"},
      {"charge_term_unit", "rb_charge"},          {"invoice_lag_unit", "rb_charge"},
      {"price_period_unit", "rb_charge"},         {"charge_period_unit", "rb_charge"},
      {"charge_period_unit", "rb_meter_card"},    {"effective_unit", "rb_contract"},
      {"renewal_notice_unit", "rb_contract"},     {"renewal_term_unit", "rb_contract"},
      {"frequency_unit", "rb_inv_def"},           {"price_unit", "rb_equipment"},
      {"tolerance_unit", "rb_usage_type"},        {"warranty_term_unit", "rb_component"},
      {"warranty_term_unit", "rb_model"},         {"warranty_term_unit", "rb_system"},
  };
  std::string table_name(table, std::strcspn(table, " "));
  // Column and table must match together: charge_period_unit counts in rb_charge and
  // rb_meter_card, but not in rb_equipment. A match returns 1, not the -1 used by the conversion
  // functions above.
  for (const Pair& p : pairs)
    if (name == p.column && table_name == p.table) return 1;
  return 0;
}
