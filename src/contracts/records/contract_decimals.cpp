// Decimals settings and number formats of contract figures.
#include "src/contracts/records/contract_decimals.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// A setting read on first use and kept for the run.
int cached(int& value, const char* key, int default_decimals) {
  // A negative value means not read yet. DecimalsSetting answers 0 to 9 or the default, so with a
  // default of 0 or more the key is read once, and its pop-up shows at most once a run.
  if (value < 0) value = DecimalsSetting(key, default_decimals);
  return value;
}

// The input or display format of a number of decimals, kept in its buffer.
const char* contract_decimals_input_format(char (&buffer)[16], int decimals) {
  // Two decimals give "N20.2".
  std::snprintf(buffer, sizeof buffer, "N20.%d", decimals);
  return buffer;
}
const char* display_format(char (&buffer)[16], int decimals) {
  // The doubled percent sign leaves a literal one in the result, so two decimals give "%-20.2f",
  // ready for a later printf of a double.
  std::snprintf(buffer, sizeof buffer, "%%-20.%df", decimals);
  return buffer;
}

}  // namespace

int DecimalsSetting(const char* key, int default_decimals) {
  char value[33] = "";
  char default_text[16];
  std::snprintf(default_text, sizeof default_text, "%d", default_decimals);
  if (!SysKeyCopy(key, value)) {
    poplist(fmsg("system_key_missing", key, 0), fmsg("default_used", default_text, 0), 0);
    return default_decimals;
  }
  double decimals = 0;
  // The range test keeps the number to one digit, which the 16-byte format buffers rely on.
  if (numchk(value, &decimals, 0) != 0 || decimals < 0 || decimals > 9) {
    poplist(fmsg("system_key_invalid", key, 0), fmsg("default_used", default_text, 0), 0);
    return default_decimals;
  }
  return static_cast<int>(decimals);
}

int PercentDecimals() {
  static int decimals = -1;
  return cached(decimals, "RBPERCDEC", 2);
}

int ValueDecimals() {
  static int decimals = -1;
  return cached(decimals, "STVALDEC", 2);
}

int CountDecimals() { return 0; }

// The start value 1 stands for not read yet, as both real answers, -1 and 0, fail the test for a
// positive number. The && binds before the ?:, so -1 needs both settings to agree.
int MultipleUnits() {
  static int multiple = 1;
  if (multiple > 0)
    multiple = SysKeyYes("OP_INSTAL", "10") && std::strcmp(SysKeyValue("OPMULTUNIT", "10"), "MULTIPLE") == 0 ? -1 : 0;
  return multiple;
}

// Only the last type is remembered: asking for A, B and A again reads the file three times. While
// the same type is asked for, a change to its row goes unnoticed.
int UsageTypeDecimals(const char* usage_type) {
  static std::string last_type;
  static int last_decimals = -1;
  const std::string type = usage_type ? usage_type : "";
  if (last_decimals >= 0 && type == last_type) return last_decimals;
  int decimals = 0;
  if (_scomp(type.c_str(), "") != 0) {
    rbutype_rec row{};
    const std::string key = fit_text(type.c_str(), keywidth::usage_type);
    if (FileGetRow(rbutype_file, 1, key.c_str(), &row, nullptr, 0, 0)) {
      char decimals_text[8] = "";
      decimals = unit_decimals(MultipleUnits(), row.unit_code, decimals_text, row.decimal_places,
                               SysKeyInt("STQTYDEC", "00"));
    } else {
      decimals = SysKeyInt("STQTYDEC", "00");
    }
  }
  last_type = type;
  last_decimals = decimals;
  return decimals;
}

// The null test must come before _scomp. Null and blank types both fall through to the time
// setting, so they never reach UsageTypeDecimals from here.
int UsageOrTimeDecimals(const char* usage_type) {
  static int time_decimals = -1;
  if (usage_type && _scomp(usage_type, "") != 0) return UsageTypeDecimals(usage_type);
  if (time_decimals < 0) time_decimals = SysKeyInt("RBTIMEDEC", "00");
  return time_decimals;
}

// The text is rewritten on every call but stays the same, since the decimals are fixed for the
// run. Each format function has its own buffer, so an input and a display format can be used side
// by side.
const char* PercentInputFormat() {
  static char format[16];
  return contract_decimals_input_format(format, PercentDecimals());
}
const char* PercentFormat() {
  static char format[16];
  return display_format(format, PercentDecimals());
}
const char* ValueInputFormat() {
  static char format[16];
  return contract_decimals_input_format(format, ValueDecimals());
}
const char* ValueFormat() {
  static char format[16];
  return display_format(format, ValueDecimals());
}
const char* CountInputFormat() {
  static char format[16];
  return contract_decimals_input_format(format, CountDecimals());
}
const char* CountFormat() {
  static char format[16];
  return display_format(format, CountDecimals());
}

// Null and blank differ here: null leaves the decimals out of the format, while a blank type has 0
// decimals and gives "N20.0".
const char* UsageInputFormat(const char* usage_type) {
  static char format[16];
  if (!usage_type) return std::strcpy(format, "N20.");
  return contract_decimals_input_format(format, UsageTypeDecimals(usage_type));
}
// The buffer is shared by all types, so a pointer kept from one type shows the format of the next
// type asked for. The null format prints six decimals, the printf default.
const char* UsageFormat(const char* usage_type) {
  static char format[16];
  if (!usage_type) return std::strcpy(format, "%-20f");
  return display_format(format, UsageTypeDecimals(usage_type));
}
// No null branch is needed, as UsageOrTimeDecimals answers null with the time decimals.
const char* UsageOrTimeInputFormat(const char* usage_type) {
  static char format[16];
  return contract_decimals_input_format(format, UsageOrTimeDecimals(usage_type));
}
const char* UsageOrTimeFormat(const char* usage_type) {
  static char format[16];
  return display_format(format, UsageOrTimeDecimals(usage_type));
}

// The format must hold one conversion for a double. Only an exact 0 is blanked: 0.004 with
// "%-20.2f" still prints as 0.00. The next call overwrites the text, so two results in one
// expression need a copy between them.
const char* FormatBlankZero(const char* format, double value, int blank) {
  static char text[64];
  if (value == 0 && blank)
    text[0] = '\0';
  else
    std::snprintf(text, sizeof text, format, value);
  return text;
}
