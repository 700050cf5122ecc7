// Rules that installed systems and components share.
#include "src/contracts/installed/installed_rules.h"

#include "platform/core/values/unaligned.h"
#include "platform/screen/field_input.h"
#include "src/contracts/periods/period_checks.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/validation.h"

// Holds the status and warranty rules, with the setting DA0476 deciding whether T counts; the
// warranty check goes through term, date range and end against term, and stops at the first that
// fails.
const char* InstalledStatuses() { return UsingDA0476() ? "AST" : "AS"; }

const char* InstalledStatusType(char status, const char* terminated, const char* active, const char* other) {
  if (status == 'T' && UsingDA0476()) return terminated;
  return status == 'A' ? active : other;
}

int WarrantyCheck(int start, int* end, contract_period* term, period_texts* texts, int options) {
  if (const int failed =
          PeriodCheck("warranty_term", "warranty_term_mess", texts->count, &term->count, texts->unit, term->unit, options))
    return failed;
  int focus = 0;
  // Worked on as a copy, so the caller's end date changes only after the range check has passed.
  long checked_end = load_unaligned(end);
  if (!valid_date_range(start, checked_end, "", "warranty_end_date", &focus, 0))
    return focus ? focus : getfieldno("warranty_end_date", 0);
  const int again = PeriodEndCheck("warranty_end_date", "warranty_term", start, &checked_end, &term->count, term->unit);
  // Stored even when the end check sends the operator back, so that the date and the rebuilt texts
  // agree.
  store_unaligned(end, static_cast<int>(checked_end));
  warranty_term_display(term, texts);
  return again ? again : -1;
}
