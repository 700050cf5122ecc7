// The setup window of the trial kitting enquiry: the quantity to make, the
// run date and the options that choose which components are shown.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/dates.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/core/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/mrp/trial_kit_run.h"

namespace {

constexpr const char* setup_form = "setup_window";

char lowered(const char* text) { return static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))); }

struct setup_texts {
  char quantity[24] = "";
  char date[12] = "";
  char shortages_only[4] = "";
  char no_bulk_issues[4] = "";
  char exclude_uninspect[4] = "";
};

// The first field refused (its pop-up shown), 0 when all are good.
int refused_field(const setup_texts& t, int decimals, double* quantity, long* run_day) {
  if (numchk(t.quantity, quantity, decimals) != 0 || *quantity <= 0) {
    fpopmsg("quantity_invalid", 0);
    return 1;
  }
  *run_day = datchk(t.date);
  if (*run_day <= 0 || *run_day < trial_kit_today()) {
    fpopmsg("date_invalid", 0);
    return 2;
  }
  const char shortages = lowered(t.shortages_only), bulk = lowered(t.no_bulk_issues);
  if (shortages != 'y' && shortages != 'n') {
    fpopmsg("shortage_invalid", 0);
    return 3;
  }
  if (bulk != 'y' && bulk != 'n') {
    fpopmsg("bulk_invalid", 0);
    return 4;
  }
  const char uninspect = t.exclude_uninspect[0] == ' ' || t.exclude_uninspect[0] == '\0' ? 'n'
                                                                                         : lowered(t.exclude_uninspect);
  if (uninspect != 'y' && uninspect != 'n') {
    fpopmsg("uninspect_invalid", 0);
    return 5;
  }
  return 0;
}

}  // namespace

long trial_kit_today() {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return datchk(Getsysdate());
}

bool trial_kit_setup(trial_kit_run& run, int decimals, double* quantity, long* run_day) {
  popdown();
  char format[12];
  std::snprintf(format, sizeof format, "N20.%d", decimals);
  setup_texts t;
  datconv(t.date, trial_kit_today());
  t.shortages_only[0] = run.shortages_only;
  t.no_bulk_issues[0] = run.no_bulk_issues;
  t.exclude_uninspect[0] = run.exclude_uninspect;
  openform(setup_form);
  putfield(setup_form, "shortages_only", t.shortages_only, "no_bulk_issues", t.no_bulk_issues, "exclude_uninspect",
           t.exclude_uninspect, 0);
  int field = 1;
  for (;;) {
    fkeys(fmsg("fkeys_4", 0), 0);
    setkeys(0);
    allowkey(fkey::abandon, fkey::f8, fkey::accept, 0);
    WRecordSourceLocation("GETFIELD", "trial_kit_setup", field);
    getfield(setup_form, field, 1, "assy_quantity", t.quantity, format, "runtime_date", t.date, "D8",
             "shortages_only", t.shortages_only, "S1", "no_bulk_issues", t.no_bulk_issues, "S1",
             "exclude_uninspect", t.exclude_uninspect, "S1", 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      closform(setup_form);
      return false;
    }
    if (key != fkey::f8 && key != fkey::accept) continue;
    const int refused = refused_field(t, decimals, quantity, run_day);
    field = refused ? refused : 1;
    if (refused || key != fkey::accept) continue;
    run.shortages_only = lowered(t.shortages_only);
    run.no_bulk_issues = lowered(t.no_bulk_issues);
    run.exclude_uninspect = t.exclude_uninspect[0] == ' ' || t.exclude_uninspect[0] == '\0' ? 'n'
                                                                                           : lowered(t.exclude_uninspect);
    closform(setup_form);
    return true;
  }
}

void trial_kit_uninspect_default(trial_kit_run& run) {
  char initial[8] = "";
  openform(setup_form);
  getinitval(setup_form, "exclude_uninspect", initial, sizeof initial);
  closform(setup_form);
  const char value = lowered(initial);
  run.exclude_uninspect = value == 'y' || value == 'n' ? value : 'n';
}
