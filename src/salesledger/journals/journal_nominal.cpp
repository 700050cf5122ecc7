// The nominal lines of a sales-ledger journal batch.
#include "src/salesledger/journals/journal_nominal.h"

#include <cstdio>
#include <string>

#include "platform/core/run/files.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/salesledger/posting_files/batch_summary.h"
#include "src/salesledger/posting_files/posting_line.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_release_postings.h"

namespace {

// Pads a one-digit period to two characters, so "3" becomes "03". journal_nominal_write compares
// the nominal and sales-ledger periods as text, and without the zero "9" would rank after "10".
std::string journal_nominal_padded_period(const char* key) {
  std::string period = SysKeyValue(key, "10");
  return period.size() == 1 ? "0" + period : period;
}

// Fills what the summary, VAT and old-mode lines have in common: both amounts alike, in base
// currency at rate 1 with "*". The posting period and its date stay unset here, so each caller
// must set them before the line is written.
nl_detail_line journal_line(const journal_nominal& n, const std::string& account, const std::string& reference,
                            double amount) {
  nl_detail_line line;
  line.account = account;
  line.reference = reference;
  line.date = n.batch_date;
  line.description = std::string(fmsg("journal_post", 0)).substr(0, 20);
  line.base_amount = amount;
  line.currency_amount = amount;
  line.origin = "SJ";
  line.period_from = n.nominal_period;
  line.currency_type = SLCurrType();
  line.rate = 1;
  line.rate_operator = "*";
  return line;
}

// The record's control and journal accounts are in the batch's company.
bool journal_record_in_company(const journal_nominal& n, cecont_rec& record) {
  // The third character of the batch name stands for the company, so the batch must be set on n
  // before this is called. Both accounts have to pass, since a journal posts to the two of them.
  const int master = FileHandle(nlmast_file, 1);
  const char* flag = n.multi_company ? "YES" : "NO";
  return multi_company_code_check(master, "YES", record.control, n.batch[2], flag) &&
         multi_company_code_check(master, "YES", record.journal, n.batch[2], flag);
}

// Starts from the plain journal line and replaces its currency side with the entry's own amount,
// currency, rate and operator. An empty key period falls back to the sales-ledger period and an
// empty date to the system date, so period and date are filled on return.
nl_detail_line journal_vat_line(const journal_nominal& n, const vat_nominal_line& entry,
                                const vat_line_key& key) {
  nl_detail_line line = journal_line(n, key.account, key.reference, entry.base_amount);
  line.currency_amount = entry.tran_amount;
  line.currency = key.currency;
  line.rate = entry.rate;
  line.rate_operator = field_text(entry.rate_operator, 1);
  line.period = key.period.empty() ? n.sl_period : key.period;
  line.period_date = entry.date[0] ? field_text(entry.date, 8) : std::string(Getsysdate());
  return line;
}

// The text of a nominal line. Under DA0659 the rates go to the " EMU" line
// that must follow it: the line's own rate and operator, its lines being
// in the base currency; the detail line carries rate 0 and no operator.
std::string journal_line_text(nl_detail_line line) {
  if (!UsingDA0659()) return nl_detail_line_text(line);
  currency_conversion rates{};
  // The rate and operator must be copied out before the line's are cleared below, or the " EMU"
  // line would carry rate 0 as well. The line was passed by value, so the caller's copy keeps its
  // rate.
  rates.exchange_rate1 = line.rate;
  std::snprintf(rates.operator1, sizeof rates.operator1, "%.1s", line.rate_operator.c_str());
  line.rate = 0;
  line.rate_operator.clear();
  return nl_detail_line_text(line) + nl_emu_line(rates);
}

// Two lines of the batch summary for the journal line: the amount on the
// first account and, negated, on the second, with no currency at rate 1;
// the line's year and period, and in detail mode its posting date, the
// customer and the journal's reference (else the batch's).
void journal_summary_pair(journal_nominal* n, const slcash_rec& line, const std::string& first_account,
                          const std::string& second_account, double amount) {
  const sl_journal_common& row = journal_fields(line);
  sumcurr_values v;
  v.line_kind = "1";
  v.rate = 1;
  v.rate_operator = "/";
  v.year = field_text(line.tail.text_4, 4);
  v.period = field_text(line.tail.text_2, 2);
  // In detail mode bytes 6 to 13 of the row key give the customer and bytes 14 to 23 the journal
  // item. In batch mode the date and customer stay empty, and journal_nominal_write then dates the
  // line with the system date.
  if (n->detail) {
    v.line_date = field_text(line.tail.text_8, 8);
    v.customer = field_text(row.key + 6, 8);
    v.reference = field_text(row.key + 14, 10);
  } else {
    v.reference = n->batch;
  }
  v.account = first_account;
  // The same record is added twice with opposite signs, so each call nets to zero: an amount of
  // 100 enters as 100 on the first account and -100 on the second.
  v.base_amount = v.currency_amount = amount;
  sumcurr_add(&n->summary, v);
  v.account = second_account;
  v.base_amount = v.currency_amount = -amount;
  sumcurr_add(&n->summary, v);
}

}  // namespace

// Must return 0 before the other functions are used: the failure returns come before the summary,
// the VAT list and the period files are set up. The batch name needs at least three characters, as
// its third selects the company.
int journal_nominal_start(journal_nominal* n, const std::string& batch) {
  n->normal_mode = intphase_check() != 0;
  n->detail = std::string(SysKeyValue("SLCONTPOST", "10")) != "BATCH";
  n->batch = batch;
  n->nominal_year = SysKeyValue("NLYEAR", "10");
  n->nominal_period = journal_nominal_padded_period("NLPERIOD");
  n->sl_period = journal_nominal_padded_period("SLPERIOD");
  n->sl_year = SysKeyValue("SLYEAR", "10");
  n->multi_company = SysKeyYes("SLMULTCOMP", "10") != 0;
  n->contra_method = SysKeyInt("SLCONTMETH", "10");
  const int master = FileHandle(nlmast_file, 1);
  if (master < 0) return 1;
  if (!n->normal_mode) {
    char accounts[2][17];
    std::snprintf(accounts[0], 17, "%s", SysKeyValue("SLNLCONTRL", "10"));
    std::snprintf(accounts[1], 17, "%s", SysKeyValue("SLNLJRNACC", "10"));
    for (int i = 0; i < 2; ++i) {
      // With several companies the first character of a configured account gives way to the
      // batch's company character: account "1200" in a batch whose third character is "3" becomes
      // "3200". An empty account is left empty.
      if (n->multi_company && accounts[i][0]) accounts[i][0] = batch[2];
      char key[17];
      // The nominal key is 16 characters wide, left-justified and filled with spaces, so a shorter
      // account has to be padded before the read.
      std::snprintf(key, sizeof key, "%-16.16s", accounts[i]);
      nlmast_rec row{};
      if (dbi_read(master, 1, key, 1, 0, &row, sizeof row) < 0) return 2 + i;
    }
    n->control_account = accounts[0];
    n->journal_account = accounts[1];
  }
  sumcurr_init(&n->summary);
  // Kept as a flag so that the list is filled, read and freed under the same condition that
  // created it.
  n->vat_postings = UsingDA0370() != 0;
  if (n->vat_postings) vat_nominal_list_create(&n->vat_lines);
  nl_period_files_init(&n->files);
  return 0;
}

bool journal_nominal_record(journal_nominal* n, const slcash_rec& first_row) {
  // The old period mode takes its two accounts from the system keys in journal_nominal_start, so
  // there is no control record to look up for a journal.
  if (!n->normal_mode) return true;
  const sl_journal_common& row = journal_fields(first_row);
  const std::string code = field_text(first_row.tail.code, 3), currency = field_text(row.currency, 3);
  if (!customer_control_accounts("R", "", code.c_str(), currency.c_str(), &n->record, nullptr,
                                 FileHandle(cecont_file, 1), "")) {
    printlog(fmsg("control_err", code.c_str(), currency.c_str(), 0), 0);
    return false;
  }
  // Set before the company check, so current_control already names this record's account even when
  // the function returns false.
  n->current_control = field_text(n->record.control, 16);
  return journal_record_in_company(*n, n->record);
}

void journal_nominal_amount(journal_nominal* n, const slcash_rec& line, const slitem_rec& item, double amount) {
  const sl_journal_common& row = journal_fields(line);
  // The old period mode posts the batch's journal values as a whole.
  if (!n->normal_mode) return;
  std::string item_account = field_text(item.control_account, 16);
  // Stays on the journal's own record unless the item's code takes over below. Only the control
  // side follows this pointer; the journal account at the end comes from n->record in every case.
  const cecont_rec* current = &n->record;
  cecont_rec item_record{};
  const std::string type = field_text(item.item_type, 3);
  const bool settling_type = type == "CSH" || type == "REF" || type == "JRN";
  if (n->contra_method == 1 || n->contra_method == 2 || n->contra_method == 5) {
    // Going back to the journal's account for each amount keeps the code of an item settled
    // earlier from lingering in current_control.
    n->current_control = field_text(n->record.control, 16);
    const std::string journal_code = field_text(line.tail.code, 3), item_code = field_text(item.text_324, 3);
    if (!journal_code.empty() || !item_code.empty()) {
      // The customer's own control code is empty, as for the journal's record.
      const std::string currency = field_text(row.currency, 3);
      // When the lookup or the company check fails, nothing is replaced: the item keeps its own
      // account and the journal's record stays current. With a code on the journal alone, the
      // lookup runs with an empty item code.
      if (customer_control_accounts("R", "", item_code.c_str(), currency.c_str(), &item_record,
                                    nullptr, FileHandle(cecont_file, 1), "C") &&
          journal_record_in_company(*n, item_record)) {
        // For example, a "CSH" item with a code under a journal without one makes the item's
        // record current and takes its control account. If the journal has a code too, the item
        // still takes that account, but the journal's record stays current.
        if (journal_code.empty() && !item_code.empty()) {
          current = &item_record;
          n->current_control = field_text(item_record.control, 16);
        }
        if (settling_type) item_account = field_text(item_record.control, 16);
      }
    } else if (settling_type) {
      item_account = field_text(current->control, 16);
    }
  }
  // Runs last because it overrides what the contra method chose. The current record may by now be
  // the item's, so the fallback follows the code that won above.
  if (item_account.empty() || (UsingDA0417() && type == "COP" && item.original_amount < 0))
    item_account = field_text(current->control, 16);
  journal_summary_pair(n, line, item_account, field_text(n->record.journal, 16), amount);
}

// The modes use different arguments: the old mode adds only value to the batch total, the period
// mode posts only unallocated. The test against zero is exact and relies on the caller having
// rounded the amount.
void journal_nominal_posted(journal_nominal* n, const slcash_rec& first_row, double value, double unallocated) {
  if (!n->normal_mode) {
    n->batch_total += value;
    return;
  }
  if (unallocated == 0) return;
  // The summary is read back negated: the control account takes the amount.
  journal_summary_pair(n, first_row, field_text(n->record.journal, 16), field_text(n->record.control, 16),
                       unallocated);
}

void journal_nominal_letter_transfer(journal_nominal* n, const slcash_rec& line, const std::string& control_account,
                                     const std::string& letter_account, double base_value) {
  // There is no mode test here, so it belongs to the period mode: the old-mode write frees the
  // summary without reading it. A base value of 80 enters as -80 on the control account and 80 on
  // the letter account.
  journal_summary_pair(n, line, control_account, letter_account, -base_value);
}

void journal_nominal_vat(journal_nominal* n, const slcash_rec& first_row, LinkedList* released) {
  // Without VAT postings the list n->vat_lines was never created, so the released list is left as
  // it is. Unlike the settled amounts, VAT lines are gathered in both period modes.
  if (!n->vat_postings) return;
  const sl_journal_common& row = journal_fields(first_row);
  const std::string year = field_text(first_row.tail.text_4, 4), period = field_text(first_row.tail.text_2, 2);
  const std::string date = field_text(first_row.tail.text_8, 8);
  const std::string reference = n->detail ? field_text(row.key + 14, 10) : n->batch;
  vat_posting_lines(&n->vat_lines, released, year.c_str(), period.c_str(), date.c_str(), "/", 1, reference.c_str());
}

bool journal_nominal_write(journal_nominal* n) {
  const int number = uniqueno();
  const std::string text = fmsg("journal_post_header", 0);
  bool written = true;
  if (n->normal_mode) {
    char base[16];
    std::snprintf(base, sizeof base, "sln%05d", number);
    // Both headers are built once, with kind ' ' and 'N', and handed to every open, because the
    // lines of one batch can fall into different periods.
    const std::string current = nl_header_line(n->batch.c_str(), Getsysdate(), text.c_str(), ' ', n->group_number.c_str(), false);
    const std::string next = nl_header_line(n->batch.c_str(), Getsysdate(), text.c_str(), 'N', n->group_number.c_str(), false);
    sumcurr_values v;
    for (bool first = true; sumcurr_next(&n->summary, first, &v, "BATCH"); first = false) {
      nl_detail_line line = journal_line(*n, field_text(v.account.c_str(), 16), field_text(v.reference.c_str(), 10),
                                         v.base_amount);
      // Period, date and year get their defaults before the open, since the year and period decide
      // which file the line goes to. The amounts are used as sumcurr_next returns them.
      line.period = field_text(v.period.c_str(), 2);
      if (line.period.empty()) line.period = n->sl_period;
      line.period_date = v.line_date.empty() ? std::string(Getsysdate()) : v.line_date;
      std::string year = field_text(v.year.c_str(), 4);
      if (year.empty()) year = n->sl_year;
      int index = 0, kind = 0;
      if (nl_period_file_open(n->nominal_year.c_str(), year.c_str(), line.period.c_str(), current.c_str(),
                              next.c_str(), &n->files, &index, &kind, base) < 0) {
        written = false;
        break;
      }
      nl_period_line_write(&n->files, kind, index, journal_line_text(line));
    }
    vat_nominal_line entry{};
    // After a failed open above, found starts at 0 and the VAT lines are skipped, as the whole
    // batch is to be discarded. journal_vat_line has already defaulted period and date, so only
    // the year is left to default here.
    for (int found = n->vat_postings && written ? list_read(&n->vat_lines, "F", 0, nullptr, &entry) : 0; found;
         found = list_read(&n->vat_lines, "N", 0, nullptr, &entry)) {
      const vat_line_key key = vat_line_key_of(entry);
      const nl_detail_line line = journal_vat_line(*n, entry, key);
      const std::string year = key.year.empty() ? n->sl_year : key.year;
      int index = 0, kind = 0;
      if (nl_period_file_open(n->nominal_year.c_str(), year.c_str(), line.period.c_str(), current.c_str(),
                              next.c_str(), &n->files, &index, &kind, base) < 0) {
        written = false;
        break;
      }
      nl_period_line_write(&n->files, kind, index, journal_line_text(line));
    }
  } else {
    char name[16];
    // The buffer fits a ten-digit number exactly: "sln", ten digits, ".t" and the terminator make
    // 16.
    std::snprintf(name, sizeof name, "sln%d.t", number);
    n->single_name = name;
    std::FILE* file = topen(name, "w", 0);
    if (!file) {
      // This early return bypasses the common clean-up at the end, so the lists are freed here.
      // The name is cleared because no file was opened that a later discard should remove.
      list_free(&n->summary);
      if (n->vat_postings) list_free(&n->vat_lines);
      n->single_name.clear();
      return false;
    }
    // Works as a text comparison because both periods were padded at the start: "10" against "09"
    // gives 'N', equal periods give a space.
    const char kind = n->nominal_period > n->sl_period ? 'N' : ' ';
    std::fputs(nl_header_line(n->batch.c_str(), Getsysdate(), text.c_str(), kind, n->group_number.c_str(), false).c_str(),
               file);
    // The batch total and its negative keep the file balanced, whatever the number of journals
    // added by journal_nominal_posted.
    for (const auto& [account, amount] : {std::pair{n->control_account, n->batch_total},
                                          std::pair{n->journal_account, -n->batch_total}}) {
      nl_detail_line line = journal_line(*n, account, n->batch, amount);
      line.period = n->sl_period;
      line.period_date = Getsysdate();
      std::fputs(journal_line_text(line).c_str(), file);
    }
    vat_nominal_line entry{};
    for (int found = n->vat_postings ? list_read(&n->vat_lines, "F", 0, nullptr, &entry) : 0; found;
         found = list_read(&n->vat_lines, "N", 0, nullptr, &entry)) {
      nl_detail_line line = journal_vat_line(*n, entry, vat_line_key_of(entry));
      // Replaces the period and date that journal_vat_line took from the entry: the single file
      // has one header, so its lines share the sales-ledger period and the system date.
      line.period = n->sl_period;
      line.period_date = Getsysdate();
      std::fputs(journal_line_text(line).c_str(), file);
    }
    if (!nl_posting_file_close(file, name)) written = false;
  }
  // The lists are freed whether or not the write succeeded, so a batch can be written once for
  // each start.
  list_free(&n->summary);
  if (n->vat_postings) list_free(&n->vat_lines);
  // The mode is tested first so that the period files are closed even after a failed write, ahead
  // of the discard that removes them.
  if (n->normal_mode && !nl_period_files_close(&n->files)) written = false;
  if (!written) journal_nominal_discard(n);
  return written;
}

// The two calls report success differently: nl_period_files_post by a non-zero result,
// nl_post_batch by 0. Both are turned into true for success.
bool journal_nominal_post(journal_nominal* n) {
  if (n->normal_mode) return nl_period_files_post(&n->files, "", nl_post_batch) != 0;
  return nl_post_batch(n->single_name.c_str(), "") == 0;
}

// Serves both modes, as the side not in use is still empty from the start. Clearing the name keeps
// a second call, after the one a failed write makes itself, from deleting the file again.
void journal_nominal_discard(journal_nominal* n) {
  nl_period_files_discard(&n->files);
  if (!n->single_name.empty()) _unlink(n->single_name.c_str());
  n->single_name.clear();
}
