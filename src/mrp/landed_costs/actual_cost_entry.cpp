// The actual-cost form of landed costs: the operator keys the amounts of the
// elements that have a first account.
#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/mrp/landed_costs/landed_costs.h"

namespace {
// Runs one data-entry form from opening to closing and changes the context only when the operator
// accepts. Keyed text collects in a local array, one slot for each element, while the input loop
// rebinds the fields on every pass. After the accept key the texts are converted, rounded to the
// context's decimals and stored in the amounts. A form that fails to open leaves the context
// untouched.
constexpr const char* kActualCostForm = "actual_costs";
}  // namespace

void lc_actual_entry(lc_context_rec* context) {
  ScopedApp app("po", "landed_costs");
  *Geterrcode() = openform(kActualCostForm);
  if (*Geterrcode() < 0) return;
  useform(kActualCostForm);
  putfield(kActualCostForm, "fkeys", fmsg("actual_cost_options", 0), 0);
  char texts[4][21] = {};
  char format[16];
  std::snprintf(format, sizeof format, "N20.%d", context->decimals);
  // Maps screen positions to element numbers: with accounts on elements 1 and 3 only, it holds 0
  // and 2, so the second field shown is act_cost_3.
  int offered[4];
  int count = 0;
  for (int i = 0; i < 4; ++i)
    if (!blank(context->definition.first_accounts[i], 17)) offered[count++] = i;
  int start = 1;
  *Getgotkey() = 0;
  while (count > 0 && *Getgotkey() != fkey::abandon && *Getgotkey() != fkey::accept) {
    for (int n = 0; n < count; ++n) {
      char name[24];
      std::snprintf(name, sizeof name, "act_cost_%d", offered[n] + 1);
      AccessScreen(bindkind::input, nullptr, nullptr, n + 1, name, 0, texts[offered[n]], format, 0, 0);
    }
    WRecordSourceLocation("GET", __FILE__, __LINE__);
    get(count, start, 0);
    start = *Getfieldnum();
  }
  if (count > 0 && *Getgotkey() == fkey::accept) {
    for (int i = 0; i < 4; ++i) {
      double amount = 0;
      numchk(texts[i], &amount, 9);
      context->amounts[i] = vemoround(amount, context->decimals, 0);
    }
  }
  closform(kActualCostForm);
}
