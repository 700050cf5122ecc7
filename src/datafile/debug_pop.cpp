// Debug pop-ups of values.
#include "src/datafile/debug_pop.h"

#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

namespace {

// Shows the lines (a null further line is left out) and ends the run on F1.
int debug_pop_show(const std::string& text, const char* further, bool with_further, int flag) {
  // The key is saved before the pop-up reads the keyboard and put back once it closes, so a caller
  // that tests the shared key later still sees the earlier one. The pop-up's own key travels in
  // the return value.
  const int saved_key = *Getgotkey();
  std::string title, prompt;
  if (flag) {
    allowkey(1, 2, 3, 4, 5, 6, 7, 8, 9, 0);
    prompt = fmsg("pop_debug_keys", 0);
    title = "Debug";
  } else {
    prompt = "Debug - F1 stop, !F1 go";
  }
  // The nullptr ends the list of lines, so a null further passed on as it is would end it before
  // the prompt; an empty text takes its place.
  int key = with_further
                ? poplist(title.c_str(), text.c_str(), further ? further : "", prompt.c_str(), nullptr)
                : poplist(title.c_str(), text.c_str(), prompt.c_str(), nullptr);
  if (key == fkey::abandon) finish(0);
  *Getgotkey() = saved_key;
  return key;
}

// A text value gets its opening > from between, while the caller appends the closing < to the
// value. A null name leaves the line starting with the separator.
std::string named(const char* name, const char* between, const std::string& value) {
  return std::string(name ? name : "") + between + value;
}

}  // namespace

// Trimming works on the printed digits: 1.5 prints as 1.500000000000000000 and is cut after the 5,
// while 2 has its last non-zero character at the point and becomes 2.0. Rounding noise stays
// visible, so 0.1 shows as 0.100000000000000006.
std::string debug_double_text(double value) {
  // The largest double has 309 digits before the point; with sign, point, 18 decimals and NUL it
  // still fits.
  char text[400];
  std::snprintf(text, sizeof text, "%.18f", value);
  std::string shown = text;
  const std::size_t point = shown.find('.');
  // Infinity and NaN print without a point and are returned as they stand.
  if (point == std::string::npos) return shown;
  std::size_t last = shown.find_last_not_of('0');
  if (last == point) last = point + 1;  // one 0 stays after the point
  return shown.substr(0, last + 1);
}

int debug_pop_text(const char* text, int flag) { return debug_pop_show(text ? text : "", nullptr, false, flag); }

// A NUL character ends the line early, so nothing shows after the equals sign.
int debug_pop_char(const char* name, char value, const char* further, int flag) {
  return debug_pop_show(named(name, " = ", std::string(1, value)), further, true, flag);
}

int debug_pop_double(const char* name, double value, const char* further, int flag) {
  return debug_pop_show(named(name, " = ", debug_double_text(value)), further, true, flag);
}

std::string debug_errcode_text(int status) {
  const char* name = "ERROR";
  switch (status) {
    case dbstatus::missing: name = "MISSING"; break;
    case dbstatus::duplicate: name = "DUPLICATE"; break;
    case dbstatus::end_of_file: name = "ENDFILE"; break;
    case dbstatus::table_held: name = "FLOCKED"; break;
    case dbstatus::locked: name = "LOCKED"; break;
    // A status can also be the handle of a successful open, so a non-negative value outside the
    // named codes counts as success.
    default: if (status >= 0) name = "NOERROR"; break;
  }
  char text[80];
  std::snprintf(text, sizeof text, "errcode = %d (%s)", status, name);
  return text;
}

// The line is built before the pop-up starts, so it shows the status as it was at the call,
// whatever the pop-up's own calls do to it.
int debug_pop_errcode(const char* further, int flag) {
  return debug_pop_show(debug_errcode_text(*Geterrcode()), further, true, flag);
}

int debug_pop_bool(const char* name, int value, const char* further, int flag) {
  char text[40];
  // Truth is -1 here, so a plain C++ true passed as 1 shows as Invalid value : 1.
  if (value == -1) {
    std::snprintf(text, sizeof text, "TRUE");
  } else if (value == 0) {
    std::snprintf(text, sizeof text, "FALSE");
  } else {
    std::snprintf(text, sizeof text, "Invalid value : %d", value);
  }
  return debug_pop_show(named(name, " = ", text), further, true, flag);
}

int debug_pop_string(const char* name, const char* text, const char* further, int flag) {
  return debug_pop_show(named(name, " = >", std::string(text ? text : "") + "<"), further, true, flag);
}

int debug_pop_date(const char* name, long day, const char* further, int flag) {
  char date[16] = "";
  // Day 0 stands for no date and shows as an empty text between the marks.
  if (day != 0) datconv(date, day);
  return debug_pop_show(named(name, " = >", std::string(date) + "<"), further, true, flag);
}

int debug_pop_long(const char* name, long value, const char* further, int flag) {
  return debug_pop_show(named(name, " = ", std::to_string(value)), further, true, flag);
}
