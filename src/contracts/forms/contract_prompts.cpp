// Confirmation prompts, key copies and the array-size check of contract forms.
#include "src/contracts/forms/contract_prompts.h"

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"

namespace {

// Asks for a confirming key, copies between the two shared key values and checks a form's array
// size. The confirmations differ in legend and allowed keys and go through one template, which
// returns the key pressed.
constexpr const char* prompt_source = "rbform";

// Allows the keys, shows the legend and waits for one key.
template <class... Keys>
int prompt(const char* legend, int line, Keys... keys) {
  // The 0 ends the list of keys.
  allowkey(keys..., 0);
  fkeys(legend, 0);
  WRecordSourceLocation("GETKEY", prompt_source, line);
  return getkey(1);
}

}  // namespace

int ConfirmCustomer() { return prompt(join_msgs("9", "f8_cust_details", "f1_rb_re-enter"), 47, 1, 8, 9); }

int ConfirmReenter() { return prompt(join_msgs("9", "f1_rb_re-enter"), 57, 1, 9); }

int ConfirmAbandon() { return prompt(join_msgs("9", "f1_abandon"), 68, 1, 9); }

void KeyCopy(const char* direction) {
  if (direction && (*direction == 'F' || *direction == 'f'))
    *Getgotkey() = *Getfnkey();
  else
    *Getfnkey() = *Getgotkey();
}

int ArraySizeCheck(const char* form, const char* field, int capacity, int required) {
  int low = 0, high = 0;
  arraylim(form, field, &low, &high);
  // With capacity 16 and required -1, limits 1 to 12 pass and 12 is returned, while 0 to 11 or 1
  // to 20 end the run. With required 12, an upper limit of 10 ends it too.
  if (low != 1 || high > capacity || (required != -1 && high != required)) {
    fpopmsg("invalid_array_size", form, field, 0);
    finish(0);
  }
  return high;
}
