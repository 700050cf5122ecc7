// The cash-book file of a sales-ledger cash posting.
#include "src/salesledger/cash_posting/cash_book_file.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "src/salesledger/posting_method.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/tables/cash_book/cash_book_rows.h"

namespace {

// Collects the bank movements of a cash batch in a temporary text file. The start checks the
// period and the bank and opens the stream; each posted cash item then adds its signed amounts to
// the running totals and, where the mode asks for it, writes a line. The finish keeps those lines
// or replaces them with one line of the totals, and closes the file. The cash_book_file carries
// bank, totals and stream between these calls, so the start must have succeeded before an item
// line or the finish, while the discard also copes with a start that was refused.
constexpr int cash_book_group_width = 10;
constexpr int cash_book_batch_width = 8;
constexpr int cash_book_item_width = 10;
constexpr std::size_t cash_book_suspense_width = 16;

// The stream's error flag stays set after a failed write, so one test at the end covers the lines
// written before it; write_slcb_line itself reports nothing.
bool cash_book_write_ok(std::FILE* file) { return file && !std::ferror(file); }

}  // namespace

// A line is 190 characters and a newline. Text is padded or cut to its column, but the amounts
// have only a minimum width of 20: five decimals and the point leave 14 places for sign and
// digits, and a longer amount would push the later columns to the right.
void write_slcb_line(std::FILE* file, const slcb_line& l) {
  std::fprintf(file,
               "%-16.16s%-4.4s%-10.10s%-8.8s%-3.3s%-8.8s%20.5f%20.5f%-10.10s%-10.10s%-10.10s%-*.*s%-32.32s%-*.*s"
               "%-*.*s%c%-10.10s\n",
               l.bank.c_str(), l.year_period.c_str(), l.reference.c_str(), l.date.c_str(), "S/L", l.customer.c_str(),
               l.base_amount, l.currency_amount, l.analysis[0].c_str(), l.analysis[1].c_str(), l.analysis[2].c_str(),
               cash_book_group_width, cash_book_group_width, l.group_number.c_str(), "", cash_book_batch_width,
               cash_book_batch_width, l.batch.c_str(), cash_book_item_width, cash_book_item_width, l.item.c_str(),
               l.paid_by_cheque, l.extension_text.c_str());
}

// The file is made last, so a refusal over period, bank table or bank leaves nothing on disk.
std::string cash_book_start(const cash_posting& run, const slcash_rec& first_line, cash_book_file* file) {
  char period_date[16] = "";
  const bool dated = run.normal_mode ? ledger_period_of_date(run.sl_period.c_str(), period_date, "SL") != 0
                                     : SysKeyExists(("PERDATE" + run.sl_period).c_str()) != 0;
  if (!dated) return fmsg("no_per_date", 0);
  const TableHandle banks(dbi_open(buildpath("CBFILESDD", "cbbank.m"), 0, 0, 0));
  if (banks.handle() < 0) return fmsg("cbfile_not_found", 0);
  // A bank code "01" on the first line looks up the system key "CBBANK01".
  const std::string key = "CBBANK" + field_text(journal_fields(first_line).blank_40, 3);
  if (!SysKeyExists(key.c_str())) return fmsg("cbbank_not_found", key.c_str(), 0);
  file->bank = field_text(SysKeyValue(key.c_str(), "10"), 16);
  char bank_key[32];
  // The bank code has at most 16 characters and the key is padded to 17, so it always ends in a
  // blank.
  std::snprintf(bank_key, sizeof bank_key, "%-17.17s", file->bank.c_str());
  cbbank_rec bank{};
  if (dbi_read(banks.handle(), 1, bank_key, 1, 0, &bank, sizeof bank) < 0)
    return fmsg("cb_acc_not_found", file->bank.c_str(), 0);
  if (SysKeyYes("CBSUSPENSE", "10"))
    file->suspense_account =
        field_text(run.refunds ? bank.payment_suspense : bank.receipt_suspense, cash_book_suspense_width);
  char name[32];
  std::snprintf(name, sizeof name, "slc%d.t", uniqueno());
  // Thirteen characters hold "slc", a number of up to 8 digits and ".t".
  file->name = std::string(name).substr(0, 13);
  std::remove(file->name.c_str());
  file->stream = topen(file->name.c_str(), "w", 0);
  // A file that cannot be made would lose the batch's bank lines.
  if (!file->stream) return fmsg("cbfile_not_found", 0);
  return "";
}

void cash_book_item_line(const cash_posting& run, const slcash_rec& first_line, double base_amount,
                         cash_book_file* file) {
  const sl_journal_common& row = journal_fields(first_line);
  // A refund leaves the bank.
  const double amount = cash_run_sign(run) * row.amounts[cash_line_amount];
  base_amount *= cash_run_sign(run);
  // The totals grow before the test below, so a batch line still covers receipts of the old mode,
  // which get no item line.
  file->base_total += base_amount;
  file->currency_total += amount;
  // The old mode gives the cash book item lines of refunds only.
  if (amount == 0 || (!run.normal_mode && !run.refunds)) return;
  slcb_line line;
  line.bank = file->bank;
  const std::string year = field_text(first_line.tail.text_4, 4);
  // Year "2024" and period "03" give "2403".
  line.year_period = (year.size() >= 2 ? year.substr(year.size() - 2) : year) + field_text(first_line.tail.text_2, 2);
  const std::string cheque = field_text(row.narrative, 10);
  // The key holds the customer in 8 characters from offset 6 and the item reference in 10 from
  // offset 14.
  line.reference = cheque.empty() ? field_text(row.key + 14, 10) : cheque;
  line.date = field_text(first_line.tail.text_8, 8);
  line.customer = field_text(row.key + 6, 8);
  line.base_amount = base_amount;
  line.currency_amount = amount;
  for (int k = 0; k < 3; ++k) line.analysis[k] = field_text(row.analysis[k], 10);
  line.group_number = run.group_number;
  line.batch = run.batch;
  line.item = field_text(row.key + 14, 10);
  if (run.refunds && (row.blank_104[0] == 'C' || row.blank_104[0] == 'P')) line.paid_by_cheque = 'C';
  line.extension_text = file->extension_text;
  write_slcb_line(file->stream, line);
}

bool cash_book_by_batch(const std::string& cash_date, bool interactive) {
  char period[4] = "", year[4] = "";
  if (!interactive) return period_of_date(cash_date.c_str(), period, year) != 0;
  std::FILE* unused = nullptr;
  return cb_posting_method(cash_date.c_str(), "", period, year, &unused, 0, 1) != 0;
}

bool cash_book_finish(const cash_posting& run, bool by_batch, cash_book_file* file) {
  char period[4] = "", year[4] = "";
  if (by_batch && period_of_date(run.cash_date.c_str(), period, year)) {
    // Opening again with "w" empties the file, which drops the item lines. When the cash date lies
    // in no period this branch is not entered and they stay.
    std::fclose(file->stream);
    file->stream = topen(file->name.c_str(), "w", 0);
    // The stream is null here, so a later discard does not close it twice.
    if (!file->stream) return false;
    if (file->base_total != 0 && file->currency_total != 0) {
      slcb_line line;
      line.bank = file->bank;
      line.year_period = field_text(year, 2) + field_text(period, 2);
      line.reference = run.batch;
      line.date = run.cash_date;
      // The totals already carry the sign of the run and go out as they are.
      line.base_amount = file->base_total;
      line.currency_amount = file->currency_total;
      line.group_number = run.group_number;
      line.extension_text = file->extension_text;  // of the last cash item posted
      write_slcb_line(file->stream, line);
    }
  }
  const bool written = cash_book_write_ok(file->stream) && std::fflush(file->stream) == 0;
  // Closed in a statement of its own, so that a failed write does not leave the stream open.
  const bool closed = std::fclose(file->stream) == 0;
  file->stream = nullptr;
  return written && closed;
}

void cash_book_discard(cash_book_file* file) {
  if (file->stream) std::fclose(file->stream);
  file->stream = nullptr;
  if (!file->name.empty()) std::remove(file->name.c_str());
}
