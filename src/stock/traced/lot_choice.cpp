// The choice of a receipt's lot.
#include "src/stock/traced/lot_choice.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/stock/traced/lot_tables.h"
#include "src/stock/upper_calls.h"

namespace {

// Asks for a lot number on a small form and repeats the question until the operator leaves or a
// number that is not blank has been given. A typed number and one drawn from the series go through
// the same test and the same padding. Both ways out of the loop end in the same clearing up of the
// key and the form.
constexpr const char* kLotChoiceForm = "choose_lot";

}  // namespace

bool ChooseLot(const char* stock_key, const char* lot_no, char* lot_out) {
  ScopedApp app("st", "st_lot_detail");
  openform(kLotChoiceForm);
  char warehouse[3], product[21];
  std::snprintf(warehouse, sizeof warehouse, "%.2s", stock_key);
  std::snprintf(product, sizeof product, "%.20s", stock_key + 2);
  putfield(kLotChoiceForm, "warehouse", warehouse, "product", trimmed_right(product).c_str(), 0);
  char lot[kLotNumberWidth + 1];
  // A null lot number starts the field as ten blanks.
  std::snprintf(lot, sizeof lot, "%-*.*s", kLotNumberWidth, kLotNumberWidth, lot_no ? lot_no : "");
  bool chosen = false;
  for (;;) {
    usekey(kLotChoiceForm, fkey::f6, fmsg("next_number", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f6, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "choose_lot", 1);
    getfield(kLotChoiceForm, 1, 1, "lot_number", lot, "S10", 0);
    const int key = *Getfnkey();
    // Leaves lot_out untouched, so the caller may use it only after true.
    if (key == fkey::abandon) break;
    if (key == fkey::f6) {
      char number[31];
      // When no number can be drawn, the operator returns to the field with its text as it was.
      if (!stock_upper_calls().next_masked_number("STLASTLOT", "STFORMLOT", "STCHARLOT", number, -1)) continue;
      std::snprintf(lot, sizeof lot, "%-*.*s", kLotNumberWidth, kLotNumberWidth, number);
    } else if (key != fkey::accept) {
      continue;
    }
    if (trimmed_right(lot).empty()) {
      fpopmsg("lot_number_invalid", 0);
      continue;
    }
    std::snprintf(lot_out, kLotNumberWidth + 1, "%-*.*s", kLotNumberWidth, kLotNumberWidth, lot);
    chosen = true;
    break;
  }
  usekey(kLotChoiceForm, 0);
  closform(kLotChoiceForm);
  return chosen;
}
