// The capital-allowance run's screens.
#include "src/assets/capital_allowances/cca_run_screens.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"

// Opens, fills and closes the forms shown while a long run goes on. The tick window stays up
// between calls: the caller's flag makes the first call open it and later ones change only its
// text, until cca_tick_close resets the flag. The report notice keeps no flag, so the caller has
// to pair its show and close.
void cca_tick_show(int* open, const char* text) {
  ScopedApp app("ca", "cca_dep_calc");
  if (!*open) {
    openform("tick_form");
    putfield("tick_form", "tick_msg", fmsg("tick_msg", nullptr), 0);
    *open = 1;
  }
  putfield("tick_form", "mess", text, 0);
  scrflush(1);
}

void cca_tick_close(int* open) {
  ScopedApp app("ca", "cca_dep_calc");
  if (*open) closform("tick_form");
  *open = 0;
}

void fa_progress_show(const char* text1, const char* text2, const char* text3, const char* text4,
                      const char* text5, const char* text6) {
  openform("progress");
  useform("progress");
  fkeys(join_msgs("f1_continue", "f9_continue"), 0);
  putfield("progress", "progress_msg1", text1, "progress_msg2", text2, "progress_msg3", text3, "progress_msg4",
           text4, "progress_msg5", text5, "progress_msg6", text6, 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  // The key is not looked at: either of the two allowed keys closes the panel, and nothing is
  // returned to tell them apart.
  getkey(1);
  fkeys("", 0);
  closform("progress");
}

void fa_creating_report_show(const char* text) {
  openform("creating_report");
  putfield("creating_report", "message", text, 0);
  scrflush(1);
}

void fa_creating_report_close() {
  closform("creating_report");
  scrflush(1);
}
