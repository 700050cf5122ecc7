// The ledger of payment types, alone and over a terms set.
#include "src/cheques/terms/terms_ledger.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/held_table.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cheques/details/payment_types.h"

bool ledger_admits(char type_ledger, char ledger) {
  return type_ledger == ' ' || type_ledger == '\0' || type_ledger == ledger;
}

// Both -1 and 1 are non-zero, so a caller has to compare the result with each value, as
// terms_ledger_valid does, and not test it for truth.
int paytype_in_ledger(const char* code, char ledger) {
  paytype_rec row{};
  paytype_xstruct extension{};
  // A type not on file has no ledger; one that could not be read is no
  // answer either way.
  if (!read_paytype(code, &row, &extension) && !dbstatus::no_row(*Geterrcode())) return 1;
  return ledger_admits(extension.ledger[0], ledger) ? -1 : 0;
}

int terms_ledger_valid(char ledger, const char* method, const char* terms_class, const char* sales_type, int count) {
  held_table<payterms_handle, 0> terms_sets;
  char set_key[32];
  std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", method, terms_class, sales_type);
  cm_payterms_rec row{};
  // Only the 14 key bytes (4 + 8 + 2) are copied, without the terminator, and term_no stays
  // zeroed, so the walk starts at the first term of the set.
  std::memcpy(row.set_key, set_key, cm_payterms_set_key_length);
  // The walk also stops when the set ends before count rows, so an empty set or a count of 0 gives
  // -1 with no payment type looked at.
  for (int n = 0; n < count && next_payterms_cm(set_key, lockflag::none, &row); ++n) {
    char code[5];
    std::snprintf(code, sizeof code, "%.4s", row.payment_type);
    const int in_ledger = paytype_in_ledger(code, ledger);
    if (in_ledger == 1) {
      fpopmsg("pay_type_not_read", code, 0);
      return 0;
    }
    if (in_ledger == 0) {
      const char text[2] = {ledger, '\0'};
      fpopmsg("invalid_term_ledger", text, 0);
      return 0;
    }
  }
  return -1;
}
