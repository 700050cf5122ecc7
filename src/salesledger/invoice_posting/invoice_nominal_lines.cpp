// The nominal lines of the invoice posting run.
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_tables.h"
#include "platform/core/output/printlog.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/posting_files/batch_summary.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/salesledger/posting_files/posting_line.h"

namespace {

// Turns posted invoice rows into nominal posting files. Each entry of a row becomes a detail line
// written at once and also adds to a summary list held in invoice_nominal_files; bills of exchange
// add to that list only. After the last row, invoice_control_lines writes the list out as control
// lines, and the close call then frees it, before the files are posted or discarded. In period
// mode the lines are spread over files by year and period, otherwise they share one file. Periods
// are padded to two digits so that they compare correctly as text.
std::string padded_period(const char* key) {
  std::string period = SysKeyValue(key, "10");
  return period.size() == 1 ? "0" + period : period;
}

// The rate operator of the currency from the currency table.
std::string rate_operator_of(const std::string& currency) {
  // A currency without an operator gives an empty string; otherwise only the first character
  // counts.
  const char* op = currency_operator(FileHandle(kCencurFile, 1), currency.c_str());
  return op ? std::string(op).substr(0, 1) : "";
}

// Writes the line (and under DA0659 its " EMU" line) to the file of its
// year and period, or to the one file.
void write_line(const invoice_posting& run, invoice_nominal_files* files, nl_detail_line line,
                const std::string& year) {
  // Null in period mode, where the file is found through index and kind instead.
  std::FILE* file = files->single;
  int index = 0, kind = 0;
  if (run.settings.period_mode) {
    // Entries without a period or year of their own fall back to the current ones of the sales
    // ledger.
    if (line.period.empty()) line.period = run.settings.sl_period;
    const std::string line_year = year.empty() ? run.settings.sl_year : year;
    // Either header may be needed, depending on the year and period of the line, so both are
    // handed over. On failure the line is dropped and the failed flag set, and the batch must then
    // not be posted.
    if (nl_period_file_open(files->nominal_year.c_str(), line_year.c_str(), line.period.c_str(),
                            files->header_current.c_str(), files->header_next.c_str(), &files->period_files,
                            &index, &kind, files->base_name.c_str()) < 0) {
      files->failed = true;
      return;
    }
  } else {
    // With one file for the batch, its lines all take the ledger's period and today's date,
    // whatever the caller had set.
    line.period = run.settings.sl_period;
    line.period_date = Getsysdate();
  }
  if (line.period_date.empty()) line.period_date = Getsysdate();
  line.period_from = files->nominal_period;
  std::string text = nl_detail_line_text(line);
  // Joined to the detail line before writing, so the pair lands in the same file, one directly
  // after the other. It is built from the shared current_conversion, not from the line.
  if (UsingDA0659()) text += nl_emu_line(current_conversion);
  if (run.settings.period_mode)
    nl_period_line_write(&files->period_files, kind, index, text);
  else
    std::fputs(text.c_str(), file);
}

}  // namespace

bool invoice_nominal_start(const invoice_posting& run, invoice_nominal_files* files) {
  files->nominal_year = SysKeyValue("NLYEAR", "10");
  files->nominal_period = padded_period("NLPERIOD");
  files->control_account = SysKeyValue("SLNLCONTRL", "10");
  // One control account for the batch: a multi-company batch's is that of
  // its company (checked at the start).
  if (!run.settings.period_mode && run.settings.multi_company && !files->control_account.empty())
    files->control_account[0] = run.batch[2];
  // With "BATCH" the control lines are kept per batch and carry its name; otherwise, in period
  // mode, they are kept per invoice.
  files->batch_control = std::string(SysKeyValue("SLCONTPOST", "10")) == "BATCH";
  sumcurr_init(&files->summary);
  const int number = run.file_number;
  const std::string text = fmsg("summ_post", 0);
  if (run.settings.period_mode) {
    char base[16];
    // Padded to five digits, so file number 42 gives "sln00042"; the single file further down is
    // named "sln42.t".
    std::snprintf(base, sizeof base, "sln%05d", number);
    files->base_name = base;
    nl_period_files_init(&files->period_files);
    // Built ahead of the lines because write_line opens a period's file only when the first line
    // for it arrives. The two headers differ only in their mark, blank for current and 'N' for
    // next.
    files->header_current = nl_header_line(run.batch.c_str(), Getsysdate(), text.c_str(), ' ', run.group_number.c_str(), true);
    files->header_next = nl_header_line(run.batch.c_str(), Getsysdate(), text.c_str(), 'N', run.group_number.c_str(), true);
    return true;
  }
  char name[16];
  std::snprintf(name, sizeof name, "sln%d.t", number);
  files->single_name = name;
  files->single = topen(name, "w", 0);
  if (!files->single) return false;
  // A text comparison that relies on two-digit periods: nominal "05" against sales ledger "04"
  // gives 'N', equal periods give a blank.
  const char kind = files->nominal_period > run.settings.sl_period ? 'N' : ' ';
  std::fputs(nl_header_line(run.batch.c_str(), Getsysdate(), text.c_str(), kind, run.group_number.c_str(), true).c_str(),
             files->single);
  return true;
}

bool invoice_control_account(const invoice_posting& run, const slinv_rec& row, char* account) {
  const std::string customer = field_text(row.customer, 8), currency = field_text(row.currency, 3);
  slcust_rec customer_row{};
  // The row read here is not used further; the call makes sure that the customer is on file before
  // its account is looked up.
  if (!customer_read(customer.c_str(), &customer_row)) {
    printlog(fmsg("cust_err", customer.c_str(), 0), 0);
    return false;
  }
  cecont_rec record{};
  const std::string transaction_code = field_text(row.short_name, 3);
  if (!customer_control_accounts("R", "", transaction_code.c_str(), currency.c_str(), &record, nullptr,
                                 FileHandle(cecont_file, 1), "")) {
    printlog(fmsg("control_err", customer.c_str(), transaction_code.c_str(), currency.c_str(), 0), 0);
    return false;
  }
  // The caller's buffer must hold 17 bytes, sixteen for the account and one for the terminator. It
  // is filled even when the company check below then returns false.
  std::snprintf(account, 17, "%s", record.control);
  return multi_company_code_check(FileHandle(nlmast_file, 1), "YES", account, run.batch[2],
                                  run.settings.multi_company ? "YES" : "NO") != 0;
}

void invoice_row_nominal_lines(const invoice_posting& run, const slinv_rec& row, invoice_nominal_files* files,
                               const sl_proj_row_rec* project) {
  const bool period_mode = run.settings.period_mode;
  const std::string document = field_text(row.invoice, 10), date = field_text(row.invoice_date, 8);
  const std::string currency = field_text(row.currency, 3), op = rate_operator_of(currency);
  const std::string year = field_text(row.year, 4), period = field_text(row.period, 2);
  const std::string posting_date = field_text(row.tax_point_date, 8);
  char reference[11];
  // The invoice number is used only when control lines are kept per invoice; otherwise the batch
  // name ties the entries together.
  std::snprintf(reference, sizeof reference, "%-10.10s",
                period_mode && !files->batch_control ? document.c_str() : run.batch.c_str());
  // The entries' own analysis codes are kept under the customer, the
  // document and a sequence counted from the row's line suffix.
  const AnalysisFileUse analysis("sl", 0);
  const std::string suffix = trimmed_right(field_text(row.row_number, sizeof row.row_number));
  // The last two characters of the row number as a number: "0012" gives 12, and a suffix of fewer
  // than two characters gives 0.
  const int suffix_tail = suffix.size() >= 2 ? std::atoi(suffix.substr(suffix.size() - 2).c_str()) : 0;
  const std::string customer = field_text(row.customer, 8);
  for (int n = 0; n < invoice_slots; ++n) {
    const std::string account = field_text(row.nominal_code[n], 16);
    // An entry without an account is left out of the summary too, so the control lines cover just
    // the entries that have a detail line.
    if (account.empty()) continue;
    std::string description = field_text(row.nominal_description[n], 31);
    if (description.empty()) description = field_text(row.customer_name, 33);
    sumcurr_values summary;
    summary.line_kind = "1";
    summary.currency = currency;
    // Both amounts change sign, here and in the detail line: an entry of 100 goes in as -100.
    summary.base_amount = -row.value[n];
    summary.currency_amount = -row.foreign_value[n];
    summary.rate = row.rate;
    summary.rate_operator = op;
    summary.year = year;
    summary.period = period;
    // Outside period mode the account stays empty, and invoice_control_lines puts in the batch's
    // control account.
    if (period_mode) summary.account = field_text(row.control_account, 16);
    // Control lines per invoice carry its customer, posting date and
    // document date; a batch's control line, one for all its customers, is
    // dated today.
    if (period_mode && !files->batch_control) {
      summary.line_date = posting_date;
      summary.customer = field_text(row.customer, 8);
      summary.extra_text = date;
    } else {
      summary.extra_text = Getsysdate();
    }
    summary.reference = reference;
    for (int k = 0; k < 3; ++k) summary.analysis[k] = field_text(row.analysis_codes[k], 10);
    // Added before the entry's own analysis codes are read, so the control lines carry the codes
    // of the row, not those of single entries.
    sumcurr_add(&files->summary, summary);

    nl_detail_line line;
    line.account = account;
    line.reference = document;
    line.date = date;
    line.description = description;
    line.base_amount = -row.value[n];
    line.currency_amount = -row.foreign_value[n];
    // Left empty outside period mode, where write_line fills in the ledger's period.
    line.period = period_mode ? period : "";
    line.period_date = period_mode ? posting_date : "";
    line.currency = currency;
    line.currency_type = SLCurrType();
    line.rate = row.rate;
    line.rate_operator = op;
    line.vat_code = field_text(row.vat_code[n], 3);
    for (int k = 0; k < 3; ++k) line.analysis[k] = summary.analysis[k];
    // An analysis file that failed ends the run (analysis_codes_read): a
    // line never goes without the codes it holds.
    char codes[3][11] = {};
    // The sequence runs in blocks of ten per row: suffix 1 with slot 0 gives 0, suffix 2 with slot
    // 3 gives 20 + 3 - 10 = 13.
    analysis_codes_read(analysis_key(customer.c_str(), document.c_str(), suffix_tail * 10 + n - 10), codes[0],
                        codes[1], codes[2]);
    // Replaces code by code: a blank one leaves the row's code in place, so an entry may mix its
    // own codes with those of the row.
    for (int k = 0; k < 3; ++k)
      if (!trimmed_right(codes[k]).empty()) line.analysis[k] = trimmed_right(codes[k]);
    // The project row is optional; with a null pointer the line goes out without project and
    // expense.
    if (project) {
      line.project = field_text(project->project[n], sizeof project->project[n]);
      line.expense = field_text(project->cost_code[n], sizeof project->cost_code[n]);
    }
    write_line(run, files, line, year);
    ++files->lines;
  }
}

// Moves each letter's amount between the invoice's control account and the letter's own account.
// Nothing is written here: both entries go to the summary and come out with invoice_control_lines,
// so this must run before it.
void invoice_bill_lines(const invoice_posting& run, const slinv_rec& row, const char* control_account,
                        const std::vector<invoice_letter_posting>& letters, invoice_nominal_files* files) {
  const bool period_mode = run.settings.period_mode;
  const std::string currency = field_text(row.currency, 3), document = field_text(row.invoice, 10);
  for (const invoice_letter_posting& letter : letters) {
    // A letter on the invoice's own control account moves nothing.
    if (letter.account.empty() || field_text(letter.account.c_str(), 16) == field_text(control_account, 16)) continue;
    sumcurr_values summary;
    // The kind picks the description of the control line later: "2" for accepted letters, "3" for
    // unaccepted ones.
    summary.line_kind = letter.accepted ? "2" : "3";
    summary.currency = currency;
    // For a letter of 250 on an invoice of 1000 in currency and 800 in base, this is 250 and the
    // base share is 800 * 250 / 1000 = 200. A zero invoice amount cannot be divided by, so the
    // letter's amount is then used for both.
    summary.currency_amount = letter.amount;
    // The letter's share of the invoice in the base currency.
    summary.base_amount = row.foreign_amount == 0 ? letter.amount : row.amount * letter.amount / row.foreign_amount;
    summary.rate = row.rate;
    summary.rate_operator = rate_operator_of(currency);
    summary.year = field_text(row.year, 4);
    summary.period = field_text(row.period, 2);
    if (period_mode && !files->batch_control) {
      summary.line_date = field_text(row.tax_point_date, 8);
      summary.customer = field_text(row.customer, 8);
      summary.extra_text = field_text(row.invoice_date, 8);
    } else {
      summary.extra_text = Getsysdate();
    }
    for (int k = 0; k < 3; ++k) summary.analysis[k] = field_text(row.analysis_codes[k], 10);
    // An accepted letter is traced by its own number, an unaccepted one by the invoice or the
    // batch.
    summary.reference = letter.accepted ? letter.letter_no
                                        : (period_mode && !files->batch_control ? document : run.batch);
    summary.account = control_account;
    sumcurr_add(&files->summary, summary);
    summary.account = letter.account;
    // The second entry repeats the first with both signs turned, so the pair adds up to zero in
    // base and in currency.
    summary.base_amount = -summary.base_amount;
    summary.currency_amount = -summary.currency_amount;
    sumcurr_add(&files->summary, summary);
  }
}

void invoice_control_lines(const invoice_posting& run, invoice_nominal_files* files) {
  const std::string invoices = std::string(fmsg("invoice_post", 0)).substr(0, 20);
  const std::string accepted = std::string(fmsg("letter_accepted", 0)).substr(0, 20);
  const std::string unaccepted = std::string(fmsg("letter_unaccepted", 0)).substr(0, 20);
  sumcurr_values entry;
  // The first flag starts the walk through the list, and later calls continue it. The setting is
  // passed along as the list's grouping choice.
  for (bool first = true; sumcurr_next(&files->summary, first, &entry, SysKeyValue("SLCONTPOST", "10"));
       first = false) {
    const std::string& description =
        entry.line_kind == "2" ? accepted : entry.line_kind == "3" ? unaccepted : invoices;
    nl_detail_line line;
    const std::string account = field_text(entry.account.c_str(), 16);
    // Entries added without an account, as rows do outside period mode, go to the batch's control
    // account.
    line.account = account.empty() ? files->control_account : account;
    const std::string reference = field_text(entry.reference.c_str(), 10);
    line.reference = reference.empty() ? run.batch : reference;
    line.date = entry.extra_text.empty() ? std::string(Getsysdate()) : entry.extra_text;
    line.description = description;
    line.base_amount = entry.base_amount;
    line.currency_amount = entry.currency_amount;
    line.period = field_text(entry.period.c_str(), 2);
    // May be empty, as it is for a batch control line; write_line then puts in today's date.
    line.period_date = entry.line_date;
    line.currency = entry.currency;
    line.currency_type = SLCurrType();
    line.rate = entry.rate;
    line.rate_operator = entry.rate_operator;
    for (int k = 0; k < 3; ++k) line.analysis[k] = entry.analysis[k];
    write_line(run, files, line, field_text(entry.year.c_str(), 4));
  }
}

// Call it after invoice_control_lines, which still needs the open files and the summary list, and
// before posting or discarding.
void invoice_nominal_close(invoice_nominal_files* files) {
  // A file cut short would post part of the batch: the batch does not stand.
  if (!nl_period_files_close(&files->period_files)) files->failed = true;
  if (files->single) {
    if (!nl_posting_file_close(files->single, files->single_name.c_str())) files->failed = true;
    // Cleared so that a second call does not close the same file again.
    files->single = nullptr;
  }
  list_free(&files->summary);
}

bool invoice_nominal_post(const invoice_posting& run, invoice_nominal_files* files) {
  // The two posting calls report success in opposite ways, non-zero here and zero below; both are
  // turned into true for success.
  if (run.settings.period_mode) return nl_period_files_post(&files->period_files, "", nl_post_batch) != 0;
  return nl_post_batch(files->single_name.c_str(), "") == 0;
}

void invoice_nominal_discard(invoice_nominal_files* files) {
  nl_period_files_discard(&files->period_files);
  // The name is empty in period mode, where the files by period were removed by the call above.
  if (!files->single_name.empty()) std::remove(rmc(files->single_name.c_str()));
}
