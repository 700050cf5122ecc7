// The batch list of a cash-book batch.
#include "src/cheques/cash_book/batch_list.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

constexpr int batch_list_class = 2;
constexpr const char* batch_list_form = "print_form";

// The run's decimals set the precision: 12.5 prints as "12.50" with 2 and as "12" or "13" style
// whole numbers with 0.
std::string batch_list_amount(const cash_book_run& run, double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", run.decimals, amount);
  return text;
}

// The reference is cut from key bytes 8 to 17 and the payee from 18 to 25, after the eight of the
// batch number.
void batch_list_document(const cash_book_run& run, const cbbatch_rec& row) {
  const bool payments = run.mode == 'P';
  const std::string reference = trimmed_left(std::string(row.key + 8, 10));
  const std::string payee = trimmed_left(std::string(row.key + 18, 8));
  printfld(payments ? "paymentsubhead" : "receiptsubhead", payments ? "payment_no" : "receipt_no", reference.c_str(),
           payments ? "payee_no" : "payer_no", payee.c_str(), payments ? "payee_name" : "payer_name",
           field_text(row.name, sizeof row.name).c_str(), payments ? "payment_date" : "receipt_date",
           field_text(row.date, sizeof row.date).c_str(), payments ? "payment_value" : "receipt_value",
           batch_list_amount(run, row.amount).c_str(), "eff_date",
           field_text(row.effective_date, sizeof row.effective_date).c_str(), "analysis1",
           field_text(row.analysis[0], sizeof row.analysis[0]).c_str(), "analysis2",
           field_text(row.analysis[1], sizeof row.analysis[1]).c_str(), "analysis3",
           field_text(row.analysis[2], sizeof row.analysis[2]).c_str(), 0);
}

void batch_list_lines(const cash_book_run& run, const cbbatch_rec& row) {
  for (int i = 0; i < 10; ++i) {
    // A slot is left out only when its amount is zero and its code blank, so a coded line of zero
    // still prints. Empty slots are passed over rather than ending the loop, as a used one may
    // follow.
    if (row.amounts[i] == 0 && blank(row.codes[i], 16)) continue;
    printfld("detail", "code", field_text(row.codes[i], sizeof row.codes[i]).c_str(), "amount",
             batch_list_amount(run, row.amounts[i]).c_str(), "narrative",
             field_text(row.narratives[i], sizeof row.narratives[i]).c_str(), "gorv",
             field_text(row.gorv[i], sizeof row.gorv[i]).c_str(), "vatcode",
             field_text(row.vat_codes[i], sizeof row.vat_codes[i]).c_str(), 0);
  }
}

}  // namespace

bool cash_book_batch_list(const cash_book_run& run) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(batch_list_class, batch_list_form, &spool, &number, "") < 0) {
    fpopmsg("spool_failed", 0);
    return false;
  }
  popup(fmsg("printing_in_progress", 0), nullptr);
  useprint(batch_list_form, spool);
  const bool payments = run.mode == 'P';
  printfld(payments ? "paymenthead" : "receipthead", payments ? "p_batch" : "r_batch", run.batch,
           payments ? "p_date" : "r_date", Getsysdate(), payments ? "p_time" : "r_time", Getsystime(), 0);
  const std::string currency = field_text(run.bank.currency, sizeof run.bank.currency);
  printfld("bank_details", "account_code", field_text(run.bank.account, sizeof run.bank.account).c_str(), "bank",
           field_text(run.bank.name, sizeof run.bank.name).c_str(), "currency",
           currency.empty() ? fmsg("local_currency", 0) : currency.c_str(), "period_msg",
           run.settings.next_period ? fmsg("period_prompt", run.period, 0) : "", 0);
  cbbatch_first_of_prefix(batch_marker_key(run.batch).c_str(), 0, 0);
  cbbatch_rec row{};
  double total = 0;
  while (cbbatch_next_of_prefix(&row)) {
    // The lock marker shares the batch's prefix but has blanks after the number; it is no
    // document.
    if (blank(row.key + 8, 24)) continue;
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line == 1) {
      printblk(spool, 1, 0);
      batch_list_document(run, row);
      total += row.amount;
    }
    batch_list_lines(run, row);
  }
  const int status = *Geterrcode();
  printblk(spool, 1, 0);
  printfld("batch_total", "total", batch_list_amount(run, total).c_str(), 0);
  endprint(batch_list_form);
  popdown();
  // A scan that ran to its end leaves 0 or a no-row status. With another status the total covers
  // just the rows read before the failure, and the result is false.
  const bool read = status == 0 || dbstatus::no_row(status);
  if (!read) fpopmsg("batch_read_error", run.batch, 0);
  // spoolcl stands first in the test so that the spool is closed after a failed read as well.
  return spoolcl(spool, number) == 0 && read;
}
