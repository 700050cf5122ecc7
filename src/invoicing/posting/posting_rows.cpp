// The conditions the posting routines share.
#include "src/invoicing/posting/posting_rows.h"

#include "platform/core/values/numbers.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/currency/currency_conversion.h"

bool lp_posting_off(const invoice_run& run) {
  const char flag = byte_at(run.lp_head, 298);
  return flag == 'n' || flag == 'N';
}

bool foreign_document(const invoice_run& run) { return !field_view(run.doc_curr).empty(); }

double document_home_amount(const invoice_run& run, double amount) {
  if (!foreign_document(run)) return amount;
  if (UsingDA0659()) {
    // The run is const here and the conversion is passed by non-const pointer, so a local copy is
    // handed over.
    currency_conversion conversion = run.doc_conversion;
    return currency_convert(amount, &conversion, -1);
  }
  // A zero rate cannot divide, so the amount comes back unconverted and unrounded.
  if (run.doc_rate == 0) return amount;
  // The rate counts document units per home unit: 150 at rate 1.5 gives 100.
  return vemoround(amount / run.doc_rate, run.local_dec, 0);
}

std::string sl_document_key(const invoice_run& run) {
  // Widths 6, 8 and 10 plus the zero; write_analysis_row appends "/001" to make 28.
  char key[25];
  std::snprintf(key, sizeof key, "%-6.6s%-8.8s%-10.10s", run.batch_name, run.head.customer_stat, run.inv_no);
  return key;
}
