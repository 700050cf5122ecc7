// The cash-book rows of the vote ledger's cash-book postings.
#include "src/nominal/vote/vote_cash_book_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cash_book/transfer_rows.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/upper_calls.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/cheques/cash_book/cash_book_project_rows.h"

namespace {

// Builds distribution rows from cash-book transfer rows and opens the project window of a
// cash-book line. The fields that history and work rows share are filled by one template, and each
// writer adds its own key before writing. Both writers return 1 or 0 and drop the database status,
// so a caller learns that a write failed but not why.
constexpr int vote_history_instance = 2;

// The transfer row's distribution fields into a history or work row.
template <class Row>
void vote_dist_fields_fill(const cbnlpt_rec& row, Row* out) {
  // The transfer key holds the bank account in its first 16 characters and the nominal code in the
  // 16 after them.
  std::snprintf(out->nominal_code, sizeof out->nominal_code, "%-16.16s", row.key + 16);
  out->local_amount = row.local_amount;
  out->currency_amount = row.bank_amount;
  std::snprintf(out->currency, sizeof out->currency, "%-3.3s", row.currency);
  out->rate = row.rate;
  std::snprintf(out->vat_code, sizeof out->vat_code, "%-3.3s", row.vat_code);
  std::snprintf(out->effective_date, sizeof out->effective_date, "%-8.8s", row.effective_date);
  std::snprintf(out->effective_period, sizeof out->effective_period, "%-2.2s", row.effective_period);
  // Keeps the last two characters of a longer year: "2025" gives "25", while "25" or an empty year
  // is taken as it is.
  const std::size_t year = std::strlen(row.effective_year);
  std::snprintf(out->effective_year, sizeof out->effective_year, "%-2.2s",
                year > 2 ? row.effective_year + year - 2 : row.effective_year);
}

}  // namespace

int cbdisth_from_dist_row(const cbnlpt_rec& row, long sequence, const char* period) {
  cbdisth_rec history{};
  cbtranh_key1_fields key{};
  std::snprintf(key.bank, sizeof key.bank, "%.16s", row.key);
  // The text is year first, then period: "2503" gives year "25" and period "03". A text of two
  // characters or fewer leaves the period empty.
  std::snprintf(key.year, sizeof key.year, "%.2s", period);
  std::snprintf(key.period, sizeof key.period, "%.2s", std::strlen(period) > 2 ? period + 2 : "");
  std::snprintf(key.number, sizeof key.number, "%5ld", sequence);
  cbdisth_key1_pack(history.key, &key);
  vote_dist_fields_fill(row, &history);
  // Replaces the rate copied from the transfer row; a local amount of 0 keeps the copied rate, as
  // there is nothing to divide by.
  if (UsingDA0659() && history.local_amount != 0)
    history.rate = vemoround(history.currency_amount / history.local_amount, 9, 0);
  return cbdisth_write(&history, vote_history_instance, 0) ? 1 : 0;
}

int cb_work_row_from_dist_row(const cbnlpt_rec& row, const cbbatch_rec& document_row, const prcb_rec* allocation,
                              int line) {
  // The handle is borrowed from the cash book and stays open after the write.
  const int handle = nominal_upper_calls().cb_work_table(3);
  if (handle < 0) return 0;
  cbdist_work_rec work{};
  const bool payment = document_row.kind[0] == 'P';
  // The reference and payee left-justified, as the history finds them.
  const std::string reference = trimmed_left(trimmed_right(std::string(document_row.key + 8, 10)));
  const std::string payee = payment ? trimmed_left(trimmed_right(std::string(document_row.key + 18, 8))) : "";
  char key[32];
  // Fixed widths of 8, 10 and 8 make 26 characters. A reference held as "      1234" goes in as
  // "1234      ", and a document that is not a payment has eight blanks for the payee.
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s%-8.8s", document_row.key, reference.c_str(), payee.c_str());
  std::memcpy(work.key, key, sizeof work.key);
  vote_dist_fields_fill(row, &work);
  std::snprintf(work.project, sizeof work.project, "%-20.20s", allocation ? allocation->projects[line] : "");
  std::snprintf(work.expense, sizeof work.expense, "%-20.20s", allocation ? allocation->expenses[line] : "");
  std::snprintf(work.gorv, sizeof work.gorv, "%.1s", document_row.gorv[line]);
  return dbi_write(handle, &work, sizeof work, 0) >= 0 ? 1 : 0;
}

int cb_project_post_entry(char mode, int* line, const char* posting_date, const char* period_key, const char* year,
                          cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation, double* amount_out,
                          int page_count, int decimals) {
  (void)period_key;
  // The decimals are handed over by a call of their own, so it has to come before the window is
  // opened.
  nominal_upper_calls().project_amount_decimals(decimals);
  char period[4];
  std::snprintf(period, sizeof period, "%.3s", page->period);
  return nominal_upper_calls().project_detail_entry(mode, line, posting_date, period, year, page, extension, allocation,
                                                    amount_out, page_count);
}
