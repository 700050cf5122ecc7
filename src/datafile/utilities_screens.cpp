// The results form and the new-record message switch.
#include "platform/core/output/messages.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/screen_hooks.h"
#include "src/datafile/utilities.h"

namespace {

// Shows a results form whose content the caller's fill function supplies and holds it until key 1
// is read, and keeps one process-wide switch that records whether the new-record state is on.
int new_record_switch = 0;

// Both calls run only on a change of state: -1 twice in a row shows one message, and other values
// do nothing until a -1 has come.
void NewRecordMessageSwitch(int value) {
  if (value == -1 && !new_record_switch) {
    new_record_message();
    new_record_switch = 1;
  } else if (value != -1 && new_record_switch) {
    new_record_popup();
    new_record_switch = 0;
  }
}

}  // namespace

void ShowResults(void* value, void (*fill)(int* count, void* value)) {
  openform("results");
  useform("results");
  int count = 0;
  fill(&count, value);
  newput(count);
  fkeys(fmsg("f1_continue", 0), 0);
  do {
    allowkey(1, 0);
    screen_set_location("GETKEY", __FILE__, __LINE__);
  } while (getkey(1) != 1);
  fkeys(0);
  closform("results");
  allowkey(0);
}

void SetNewRecordFlag(int* flag, int value) {
  *flag = value;
  NewRecordMessageSwitch(value);
}

int NewRecordMessageOn() { return new_record_switch; }
