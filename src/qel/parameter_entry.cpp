/*
 * Fills the answer of each formal parameter, either from its default or from what the operator
 * types on a screen form. enter_parameters opens the form and runs entry_input on it, directly for
 * a report's own form and through entry_in_pages for the standard one. entry_input binds the
 * answers to fields, with a check chosen by type, and repeats the input pass until entry_pass_ends
 * lets it go. The application state is switched around forms and messages and put back by a guard
 * object. Only an entry that was not abandoned is normalised, after the form is closed.
 */
#include "src/qel/parameter_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/qel/parameter_texts.h"

namespace qel {
namespace {

constexpr std::size_t kFieldNameRoom = 20;

// The first 20 characters of a message: a field name of the form.
std::string entry_field_name(const char* key) { return std::string(fmsg(key, 0)).substr(0, kFieldNameRoom); }

// Switches the application for the life of the object and puts the saved state back on every way
// out of the scope, early returns included. Copying is barred because a copy would restore the
// same state a second time.
class entry_application {
 public:
  entry_application(const char* module, const char* application) {
    saveapp(saved_);
    setapp(module, application, 10);
  }
  ~entry_application() { restapp(saved_); }
  entry_application(const entry_application&) = delete;
  entry_application& operator=(const entry_application&) = delete;

 private:
  char saved_[APPSTATE_SIZE] = {};
};

// Like the other checks, this gets the record as untyped data, returns 1 to accept and 0 to
// refuse, and shows its own message before refusing.
int entry_check_integer(void* data) {
  auto* record = static_cast<formal_param*>(data);
  double number = 0;
  if (numchk(record->answer, &number, 0) == -1) {
    entry_application rw("rw", "rw_parameters");
    fpopmsg("invalid_integer", 0);
    return 0;
  }
  // An accepted integer loses a closing point, so "12." is kept as "12"; the length test guards
  // the empty answer.
  const std::size_t n = std::strlen(record->answer);
  if (n > 0 && record->answer[n - 1] == '.') record->answer[n - 1] = '\0';
  return 1;
}

int entry_check_float(void* data) {
  auto* record = static_cast<formal_param*>(data);
  double number = 0;
  if (numchk(record->answer, &number, 9) == -1) {
    entry_application rw("rw", "rw_parameters");
    fpopmsg("invalid_float", 0);
    return 0;
  }
  return 1;
}

int entry_check_date(void* data) {
  auto* record = static_cast<formal_param*>(data);
  // valdat works on a copy, so the answer stays as typed; the date is rewritten only later, by
  // normalise_parameter.
  char copy[sizeof record->answer];
  std::memcpy(copy, record->answer, sizeof copy);
  if (valdat(copy) == -1) {
    entry_application rw("rw", "rw_parameters");
    fpopmsg("invalid_date", 0);
    return 0;
  }
  return 1;
}

int entry_check_time(void* data) {
  auto* record = static_cast<formal_param*>(data);
  entry_application rw("rw", "rw_parameters");
  const char* key = time_text_check(record->answer);
  if (!key) return 1;
  fpopmsg(key, 0);
  return 0;
}

int entry_check_duration(void* data) {
  auto* record = static_cast<formal_param*>(data);
  entry_application rw("rw", "rw_parameters");
  const char* key = duration_text_check(record->answer);
  if (!key) return 1;
  // Each unit text is copied into its own string, so none depends on the pointer a later fmsg call
  // returns.
  const std::string day = fmsg("day_char", 0), hour = fmsg("hour_char", 0), minute = fmsg("minute_char", 0),
                    second = fmsg("second_char", 0);
  fpopmsg(key, day.c_str(), hour.c_str(), minute.c_str(), second.c_str(), 0);
  return 0;
}

// A null result means the type has no check, and entry_input then binds the field as plain input.
FieldCheck entry_check_of(char type) {
  switch (type) {
    case 'I': return entry_check_integer;
    case 'F': case 'M': return entry_check_float;
    case 'D': return entry_check_date;
    case 'T': return entry_check_time;
    case 'E': return entry_check_duration;
    default: return nullptr;
  }
}

// The list of a parameter's allowed values, a page at a time; F9 takes the
// chosen one.
void entry_show_values(formal_param& record) {
  if (record.allowed_count <= 0) return;
  entry_application rw("rw", "rw_parameters");
  // If the list cannot be opened, the answer stays as it was.
  if (openform("default_help") < 0) return;
  const std::string array = entry_field_name("help_array");
  int low = 0, high = 0;
  arraylim("default_help", array.c_str(), &low, &high);
  const int rows = high - low + 1;
  if (rows <= 0) {
    closform("default_help");
    return;
  }
  int page = 0;
  // Rounded up, so a partly filled last page counts: 25 values on 10 rows give (25 + 9) / 10 = 3
  // pages.
  const int pages = (record.allowed_count + rows - 1) / rows;
  for (;;) {
    useform("default_help");
    for (int k = 0; k < rows; ++k) {
      const int n = page * rows + k;
      // Rows past the last value are written as empty text, otherwise a short last page would
      // still show entries of the page before.
      const char* text = n < record.allowed_count ? record.allowed[n] : "";
      putarray("default_help", array.c_str(), low + k, text, 0);
      usefield(k + 1, array.c_str(), low + k, text, "S80");
    }
    setkeys(fkey::abandon, 1, fkey::f6, 1, fkey::accept, 1, 0);
    allowkey(fkey::abandon, fkey::f6, fkey::accept, fkey::confirm, 0);
    fkeys(fmsg("fkeys_valids", 0), 0);
    WRecordSourceLocation("MENU", __FILE__, __LINE__);
    const int chosen = menu(rows, 1, 0);
    const int key = *Getgotkey();
    if (key == fkey::f6) {
      // F6 wraps round from the last page to the first.
      page = (page + 1) % pages;
      continue;
    }
    if (key == fkey::accept && chosen >= 1) {
      // The menu counts from 1 and pages from 0: choice 3 on page 2 with 10 rows is value 22. An
      // empty row falls beyond the count and leaves the answer alone.
      const int n = page * rows + chosen - 1;
      if (n < record.allowed_count) std::snprintf(record.answer, sizeof record.answer, "%.80s", record.allowed[n]);
    }
    break;
  }
  allowkey(0);
  closform("default_help");
}

// The end of an input pass: F1 ends the entry, F2 shows the form again,
// otherwise every choice must be one of its allowed values.
bool entry_pass_ends(int key, int count, formal_param* records, int* start) {
  // Abandoning is tested before the values, so the operator can leave even with a value that is
  // not allowed.
  if (key == fkey::abandon) return true;
  if (key == fkey::lookup) return false;
  for (int i = 0; i < count; ++i) {
    if (records[i].allowed_count <= 0) continue;
    bool allowed = false;
    for (int k = 0; k < records[i].allowed_count && !allowed; ++k) {
      allowed = _scomp(records[i].answer, records[i].allowed[k]) == 0;
    }
    // The pass is repeated from the first offending field; fields count from 1 while records count
    // from 0.
    if (!allowed) {
      entry_application rw("rw", "rw_parameters");
      fpopmsg("bad_value", 0);
      *start = i + 1;
      return false;
    }
  }
  return true;
}

// The field of a parameter on the report's own form: its name less a
// leading "_param_" or "_hci_".
std::string entry_own_field(const char* name) {
  const std::string text = name ? name : "";
  for (const char* prefix : {"_param_", "_hci_"}) {
    const std::size_t n = std::strlen(prefix);
    // The name must be longer than the prefix, so the result is never empty through stripping:
    // "_param_region" gives "region", but "_param_" alone stays whole.
    if (text.size() > n && text.compare(0, n, prefix) == 0) return text.substr(n);
  }
  return text;
}

const char* entry_own_picture(char type) {
  switch (type) {
    case 'I': return "N80";
    case 'F': return "N80.";
    case 'M': return "M80.";
    default: return "S80";
  }
}

int entry_input(const char* form, int count, formal_param* records, bool own_form, const char* report_no,
                const char* batch_no, const std::string& legend) {
  const std::string prompts = own_form ? "" : entry_field_name("prompt_array");
  const std::string values = own_form ? "" : entry_field_name("value_array");
  const std::string report_field = entry_field_name("param_report_no");
  const std::string batch_field = entry_field_name("param_batch_no");
  int start = 0;
  bool first_pass = true;
  int key = fkey::none;
  // Everything is bound anew on each pass, because the list of allowed values uses another form
  // and binds fields of its own.
  do {
    useform(form);
    for (int i = 0; i < count; ++i) {
      formal_param& r = records[i];
      if (own_form) {
        const std::string field = entry_own_field(r.name);
        // On a report's own form only times and durations get a check function; the other types
        // are bound with a picture alone.
        const bool checked = r.type == 'T' || r.type == 'E';
        // The field receives the addresses of the record and its answer, so the records must not
        // move before the input pass is over.
        AccessScreen(checked ? bindkind::checked : bindkind::input, checked ? entry_check_of(r.type) : nullptr, &r,
                     i + 1, field.c_str(), 1, r.answer, checked ? "S80" : entry_own_picture(r.type), 0, 0);
      } else {
        putarray(form, prompts.c_str(), i + 1, r.prompt ? r.prompt : "", 0);
        const FieldCheck check = entry_check_of(r.type);
        AccessScreen(check ? bindkind::checked : bindkind::input, check, &r, i + 1, values.c_str(), i + 1, r.answer,
                     "S80", 0, 0);
      }
    }
    if (report_no) putfield(form, report_field.c_str(), report_no, 0);
    if (batch_no) putfield(form, batch_field.c_str(), batch_no, 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 2, 0);
    fkeys(legend.c_str(), 0);
    WRecordSourceLocation("VALIDGET", __FILE__, __LINE__);
    enewget(0, count, start, own_form && first_pass ? 1 : 0, -1);
    first_pass = false;
    key = *Getgotkey();
    if (key == fkey::lookup) {
      // The field number is read before the list runs its own menu. It picks the record and also
      // tells the next pass where to resume.
      start = *Getfieldnum();
      if (start >= 1 && start <= count) entry_show_values(records[start - 1]);
      key = fkey::lookup;
    }
  } while (!entry_pass_ends(key, count, records, &start));
  return key == fkey::abandon ? 1 : 0;
}

// The standard form holds as many parameters as its value array has rows;
// more are entered a page at a time, so that none is left at its default
// unseen. Abandoning any page abandons the entry.
int entry_in_pages(const char* form, int count, formal_param* records, const char* report_no, const char* batch_no,
                   const std::string& legend) {
  const std::string prompts = entry_field_name("prompt_array");
  const std::string values = entry_field_name("value_array");
  int low = 0;
  int high = 0;
  arraylim(form, values.c_str(), &low, &high);
  const int rows = high - low + 1;
  // With no usable rows, or when everything fits, a single pass handles all parameters.
  if (rows <= 0 || count <= rows) return entry_input(form, count, records, false, report_no, batch_no, legend);
  for (int first = 0; first < count; first += rows) {
    // All rows are cleared first, so a shorter last page keeps no prompts or values from the
    // previous one.
    for (int k = 1; k <= rows; ++k) {
      putarray(form, prompts.c_str(), k, "", 0);
      putarray(form, values.c_str(), k, "", 0);
    }
    // With 25 parameters and 10 rows the pages take 10, 10 and 5 records. Each page is checked as
    // it ends, and there is no way back to an earlier one.
    const int on_page = std::min(rows, count - first);
    if (entry_input(form, on_page, records + first, false, report_no, batch_no, legend) != 0) return 1;
  }
  return 0;
}

}  // namespace

int enter_parameters(const char* module, const char* application, int count, const char* form_name,
                     formal_param* records, const char* report_no, const char* batch_no, bool no_prompts) {
  if (count <= 0) return 0;
  if (no_prompts) {
    // Without prompts the default is cut to 80 characters and clamped but not normalised, so an
    // empty default stays empty.
    for (int i = 0; i < count; ++i) {
      std::snprintf(records[i].answer, sizeof records[i].answer, "%.80s",
                    records[i].default_text ? records[i].default_text : "");
      clamp_parameter(records[i]);
    }
    return 0;
  }
  const bool own_form = form_name && *form_name;
  int result = 1;
  {
    // This block keeps the form's application in force until the form is closed; normalising
    // follows outside it.
    entry_application application_of_form(own_form ? module : "rw", own_form ? application : "rw_parameters");
    const char* form = own_form ? form_name : "parameter_entry";
    // Only the standard form is preset from the defaults; a report's own form starts with the
    // answers the caller left in the records.
    if (!own_form) {
      for (int i = 0; i < count; ++i) preset_parameter(records[i]);
    }
    if (openform(form) < 0) {
      // Testing suppresses only the message: the result is 1 either way, the same as for an
      // abandoned entry.
      if (!Get_testing()) fpopmsg(own_form ? "no_user_form" : "no_default_form", 0);
      return 1;
    }
    std::string legend;
    if (own_form) {
      legend = std::string(fmsg("f1", 0)) + "  " + fmsg("f2", 0) + "  " + fmsg("f9", 0);
    } else {
      legend = fmsg("fkeys_parameters", 0);
    }
    if (own_form) {
      result = entry_input(form, count, records, own_form, report_no, batch_no, legend);
    } else {
      result = entry_in_pages(form, count, records, report_no, batch_no, legend);
    }
    closform(form);
  }
  // After an abandoned entry the answers may be half typed, so they are left unconverted.
  if (result == 0) {
    entry_application rw("rw", "rw_parameters");
    normalise_parameters(count, records);
  }
  return result;
}

}  // namespace qel
