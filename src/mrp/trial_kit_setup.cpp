// The setup window of the trial kitting enquiry: the quantity to make, the
// run date and the options, asked for when no quantity was given.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/mrp/trial_kit_run.h"

namespace {

constexpr const char* setup_form = "setup_window";

// The cast keeps characters above 127 from reaching tolower as negative values, which it does not
// allow. An empty text gives '\0', which matches neither 'y' nor 'n'.
char setup_lower(const char* text) { return static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))); }

// "exclude_uninspect" with a blank answer taken as "n".
char setup_uninspect(const char* text) { return text[0] == ' ' || text[0] == '\0' ? 'n' : setup_lower(text); }

// The texts typed in the window, kept across rounds of the input loop. Each option has room for
// one character and its end zero.
struct setup_entry {
  char quantity[24] = "";
  char date[12] = "";
  char shortages[2] = "", bulk[2] = "", uninspect[2] = "";
};

// The first failed check as its message and field number; null when all pass.
const char* setup_check(const setup_entry& e, int decimals, long today, double* quantity, long* run_day,
                        int* field) {
  // The checks follow the order of the fields on the form, so *field names the first wrong one. A
  // quantity of zero or less is refused even when it is a well-formed number.
  if (numchk(e.quantity, quantity, decimals) != 0 || *quantity <= 0) {
    *field = 1;
    return "quantity_invalid";
  }
  *run_day = datchk(e.date);
  // Today itself passes: with today as day 100, day 99 is refused and day 100 accepted.
  if (*run_day <= 0 || *run_day < today) {
    *field = 2;
    return "date_invalid";
  }
  // A blank is refused here and for the bulk option; only the uninspected option has a default.
  if (setup_lower(e.shortages) != 'y' && setup_lower(e.shortages) != 'n') {
    *field = 3;
    return "shortage_invalid";
  }
  if (setup_lower(e.bulk) != 'y' && setup_lower(e.bulk) != 'n') {
    *field = 4;
    return "bulk_invalid";
  }
  const char uninspect = setup_uninspect(e.uninspect);
  if (uninspect != 'y' && uninspect != 'n') {
    *field = 5;
    return "uninspect_invalid";
  }
  return nullptr;
}

}  // namespace

// The caller's quantity and day and the options in run change only on accept; leaving the window
// keeps them as they were.
bool trial_kit_setup(trial_kit_run& run, int decimals, double* quantity, long* run_day) {
  char format[12];
  // Builds the input format from the decimals: 2 gives "N20.2".
  std::snprintf(format, sizeof format, "N20.%d", decimals);
  const long today = trial_kit_today();
  setup_entry e;
  datconv(e.date, today);
  // An option still blank is shown empty; an answer from an earlier setup is offered again.
  e.shortages[0] = run.shortages_only == ' ' ? '\0' : run.shortages_only;
  e.bulk[0] = run.no_bulk_issues == ' ' ? '\0' : run.no_bulk_issues;
  e.uninspect[0] = run.exclude_uninspect == ' ' ? '\0' : run.exclude_uninspect;
  openform(setup_form);
  // The form's initial value is fetched only when there is no earlier answer, and before putfield
  // so that it is displayed.
  if (run.exclude_uninspect == ' ') getinitval(setup_form, "exclude_uninspect", e.uninspect, sizeof e.uninspect);
  putfield(setup_form, "shortages_only", e.shortages, "no_bulk_issues", e.bulk, "exclude_uninspect", e.uninspect, 0);
  // Lives outside the loop so that a failed check sends the next getfield to the field at fault.
  int field = 1;
  for (;;) {
    fkeys(fmsg("fkeys_4", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    getfield(setup_form, field, 1, "assy_quantity", e.quantity, format, "runtime_date", e.date, "D8",
             "shortages_only", e.shortages, "S1", "no_bulk_issues", e.bulk, "S1", "exclude_uninspect", e.uninspect,
             "S1", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      closform(setup_form);
      return false;
    }
    if (key != fkey::f8 && key != fkey::accept) continue;
    // The check writes these even when a later field fails, so the results go to locals first and
    // reach the caller only once everything has passed.
    double typed = 0;
    long day = 0;
    if (const char* fault = setup_check(e, decimals, today, &typed, &day, &field)) {
      fpopmsg(fault, 0);
      continue;
    }
    // F8 runs the same checks but does not accept: the window asks again with the typed texts
    // kept.
    if (key == fkey::f8) continue;
    *quantity = typed;
    *run_day = day;
    // Stored in lower case, so a typed 'Y' becomes 'y'.
    run.shortages_only = setup_lower(e.shortages);
    run.no_bulk_issues = setup_lower(e.bulk);
    run.exclude_uninspect = setup_uninspect(e.uninspect);
    closform(setup_form);
    return true;
  }
}
