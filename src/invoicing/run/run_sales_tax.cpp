// The invoice run's sales-tax library calls, made only under DA0263.
#include "src/invoicing/run/run_sales_tax.h"

#include <cstring>

#include "platform/salestax/salestax.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"

void invoice_tax_connect(invoice_run& run) {
  if (!UsingDA0263()) return;
  // Cleared ahead of the next test, so an instant run, which makes no connection here, also starts
  // with empty texts.
  std::memset(run.tax_text, 0, sizeof run.tax_text);
  if (run.instant || run.tax_connected) return;
  ConnectTAXHandles();
  run.tax_connected = true;
}

void invoice_tax_disconnect(invoice_run& run) {
  // The flag decides, not the feature setting, so a second call does nothing.
  if (!run.tax_connected) return;
  DisconnectTAXHandles();
  run.tax_connected = false;
}

int invoice_line_tax(invoice_run& run, const char* document_date, const char* document_no) {
  // 1 reads as success, so a run without the feature does not see a failed line.
  if (!UsingDA0263()) return 1;
  char* tax_date = run.head.invoice_date;
  const bool date_lent = tax_date[0] == '\0' || tax_date[0] == ' ';
  if (date_lent) std::strncpy(tax_date, document_date, sizeof run.head.invoice_date - 1);
  char texts[salestax_output_size] = {};
  const int mode = run.is_credit ? 3 : 2;
  const int result = CalculateOrderTax(&run.head, &run.head_x, &run.line, &run.line_x, texts, mode,
                                       const_cast<char*>(document_no));
  // Taken back so the next call lends its own document's date; spaces come back as NULs, which
  // also test as blank.
  if (date_lent) std::memset(tax_date, 0, sizeof run.head.invoice_date);
  // The texts lie end to end at fixed steps, so each gets its own terminator, whatever the result.
  for (int i = 0; i < 4; ++i) {
    std::memcpy(run.tax_text[i], texts + i * salestax_output_text, salestax_output_text);
    run.tax_text[i][salestax_output_text] = '\0';
  }
  return result;
}

int invoice_tax_address(invoice_run& run, const char* account, const char (*lines)[34], char* output) {
  // Cleared before either return of 0, so the caller then finds an empty text.
  std::memset(output, 0, tax_address_size);
  if (!UsingDA0263()) return 0;
  run.country_ind = GetCountryInd(account);
  if (run.country_ind != 0) TaxFormatAddress(output, run.country_ind, lines);
  return run.country_ind;
}
