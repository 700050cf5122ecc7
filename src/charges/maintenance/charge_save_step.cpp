// The save step shared by the charge screens, and the rate qualifier check.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/pricing/currency/currency_codes.h"

// Checks a rate qualifier and saves a charge. The check expands "%", "B" and "T" in place, so the
// buffer must hold 11 bytes, enough for "PERCENTAGE" and its NUL; other text must be an existing
// currency code. The save returns -1 when done and 0 at the first failed write.
bool rate_qualifier_check(char* qualifier) {
  const std::string entered = trimmed_right(qualifier);
  const char* full = entered == "%" ? "PERCENTAGE" : entered == "B" ? "BASECURR" : entered == "T" ? "TRANCURR" : nullptr;
  if (full) std::snprintf(qualifier, 11, "%s", full);
  const std::string text = trimmed_right(qualifier);
  if (text == "PERCENTAGE" || text == "BASECURR" || text == "TRANCURR") return true;
  return !text.empty() && cg_quoted_value_safe(text) && currency_exists(text.c_str());
}

int charge_save_step(const cgchgsch_rec& header, cgchcode_rec* charge, const std::string& split_discount,
                     const std::string& threshold_kind) {
  // Both fields are cleared whole because the copies below write one character at most and no NUL.
  std::memset(charge->split_discount, 0, sizeof charge->split_discount);
  std::memset(charge->threshold_kind, 0, sizeof charge->threshold_kind);
  split_discount.copy(charge->split_discount, 1);
  threshold_kind.copy(charge->threshold_kind, 1);
  if (!cg_row_put(cgchcode_file, charge)) return 0;
  char scheme[8];
  std::snprintf(scheme, sizeof scheme, "%-4.4s", header.scheme_code);
  // Spreads the charge's gl_code over all charges of the scheme. The rows are read after the
  // charge was put, so its own row comes back with the new values.
  for (cgchcode_rec row : cg_rows_with_prefix<cgchcode_rec>(cgchcode_file, scheme)) {
    std::memcpy(row.gl_code, charge->gl_code, sizeof row.gl_code);
    if (!cg_row_put(cgchcode_file, &row)) return 0;
  }
  return -1;
}
