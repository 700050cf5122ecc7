// The print of a sales-ledger invoice batch.
#include "src/salesledger/batch_print.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Prints one batch by reading the batch table on from the batch number until the number changes or
// a read gives a negative status. Two values are carried from row to row: the last invoice decides
// whether a heading line is due, the last currency whether its decimals must be looked up again.
// Rows of one invoice must therefore follow each other, or its heading appears twice. Figures go
// out as text, left-aligned in 15 places: 12.5 with two decimals becomes "12.50" and ten blanks.
std::string amount(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%-15.*f", decimals, value);
  return text;
}

// strnlen stops at the field's width, so a full field without a closing zero byte is not read past
// its end.
std::string field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

void sl_batch_print(int batch_handle, int currency_handle, const char* batch, int local_decimals) {
  ScopedApp app("sl", "sl_inv_batch_print");
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(4, getprog(), &spool, &number, "") != 0) return;
  useprint("batch_print", spool);
  const std::string batch_no = fit_text(batch, 6);
  printhdx("header_1", "batch_no", batch_no.c_str(), 0);

  char key[121];
  std::snprintf(key, sizeof key, "%s", batch_no.c_str());
  // This call takes no row data; the rows come from the reads in the loop.
  int status = ARead(batch_handle, 1, key, 1, 0, nullptr, 0);
  // The "?" makes the first row count as a change of currency, so that its decimals are set.
  std::string invoice, currency = "?";
  int decimals = local_decimals;
  slinv_rec row{};
  while (!read_failed(status) && (status = ARead(batch_handle, 2, key, 1, 0, &row, sizeof row)) >= 0 &&
         batch_no.compare(0, 6, row.batch, 6) == 0) {
    const std::string row_currency = field(row.currency, 3);
    if (row_currency != currency) {
      currency = row_currency;
      // A blank currency takes the local decimals and is not looked up.
      decimals = blank_text(currency.c_str(), 3) ? local_decimals : currency_decimals_b(currency_handle, currency.c_str());
    }
    if (field(row.invoice, sizeof row.invoice) != invoice) {
      invoice = field(row.invoice, sizeof row.invoice);
      printfld("detail_line1", "customer_no", field(row.customer, 8).c_str(), "invoice_no", invoice.c_str(), "ref_no",
               field(row.reference, 12).c_str(), "invoice_date", field(row.invoice_date, 10).c_str(), "due_date",
               field(row.due_date, 10).c_str(), "amount", amount(row.amount, local_decimals).c_str(), "discount",
               amount(row.discount, decimals).c_str(), "foreign_amount", amount(row.foreign_amount, decimals).c_str(),
               "sett_disc_date", field(row.settlement_date, 10).c_str(), "currency", currency.c_str(), "cust_name",
               field(row.customer_name, 44).c_str(), 0);
    }
    for (int slot = 0; slot < invoice_slots; ++slot) {
      // An empty slot is passed over, not taken as the end: slot 3 is still printed when slot 2 is
      // blank.
      if (blank_text(row.nominal_code[slot], 17)) continue;
      printfld("detail_line2", "goods_vat", field(row.goods_vat[slot], 2).c_str(), "vat_code",
               field(row.vat_code[slot], 4).c_str(), "nl_code", field(row.nominal_code[slot], 18).c_str(), "nl_desc",
               field(row.nominal_description[slot], 32).c_str(), "value",
               amount(row.value[slot], local_decimals).c_str(), "foreign_value",
               amount(row.foreign_value[slot], decimals).c_str(), "expense_code",
               field(row.expense_code[slot], 12).c_str(), "job_code", field(row.job_code[slot], 12).c_str(), 0);
    }
  }
  // A listing cut short by a table that failed says so.
  if (read_failed(status)) fpopmsg("rows_not_read", dbi_error_text(), 0);
  // Reached after a failed read too, so a listing cut short is still closed.
  spoolcl(spool, number);
  endprint("batch_print");
}
