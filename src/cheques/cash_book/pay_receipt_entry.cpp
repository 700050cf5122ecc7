// The cash-book payment and receipt entry: the frame, the batch prompt, a
// new batch's header and the bank account.
#include "src/cheques/cash_book/pay_receipt_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/run/run.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/close_all_tables.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/cash_book_documents.h"
#include "src/cheques/cash_book/cash_book_receipts.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote/vote_entry.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/reference/effective_dates.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

constexpr const char* entry_form = "main";
constexpr const char* entry_version = "5.243.1.3";
constexpr int entry_cencur_file = 66;

[[noreturn]] void entry_end(int status) {
  fkeys(0);
  closform(entry_form);
  close_all_tables();
  finish(status);
}

// The first batch of the mode's kind that is not posted; "" when none.
std::string entry_first_open_batch(char mode) {
  char key[121] = "";
  cbbatch_rec row{};
  std::string posted;
  for (bool more = cbbatch_read(&row, 0, 0, 'F', 1, key); more; more = cbbatch_read(&row, 0, 0, 'N', 1, key)) {
    const std::string batch(row.key, 8);
    if (batch == posted) continue;
    if (blank(row.key + 8, 24)) {
      if (row.status[0] == 'y') posted = batch;
      continue;
    }
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line == 1 && (row.kind[0] == 'P' ? 'P' : 'R') == mode) return batch;
  }
  return "";
}

// With "CBNEXTPOST" "YES" the batch's posting period is asked beside its
// first field: the current period or the next. True when it stands.
bool entry_posting_period(cash_book_run* run, const char* period) {
  if (!run->settings.next_period) return true;
  char entered[3];
  std::snprintf(entered, sizeof entered, "%02d", std::atoi(period));
  if (blank(period) || !posting_period_allowed(entered, run->settings.period.c_str(),
                                               run->settings.last_period.c_str())) {
    fpopmsg("invalid_post_per", 0);
    return false;
  }
  std::snprintf(run->period, sizeof run->period, "%s", entered);
  return true;
}

// The payment type of a new payments batch: "C", "P" (with payment
// schedules), "T" or "M". False on F1.
bool entry_payment_type(cash_book_run* run) {
  char type[2] = "C";
  char period[3];
  std::snprintf(period, sizeof period, "%s", run->period);
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    if (run->settings.next_period)
      getfield(entry_form, 1, 1, "get_type", type, "U1", "period", period, "S2", 0);
    else
      getfield(entry_form, 1, 1, "get_type", type, "U1", 0);
    if (*Getgotkey() == fkey::abandon) return false;
    const char chosen = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    if (chosen == 'P' && !run->settings.schedules) {
      fpopmsg("hmpg_not_inst", 0);
      continue;
    }
    if (!std::strchr("CPTM", chosen) || chosen == '\0') {
      fpopmsg("wrong_type", 0);
      continue;
    }
    if (!entry_posting_period(run, period)) continue;
    run->payment_type = chosen;
    return true;
  }
}

// The start date of a period: with "INTPHASE" 4 the system key "PERDATE"
// and the period, else the cash book's calendar. Empty when none is given.
std::string period_start(const cash_book_run& run, int period) {
  char code[8];
  std::snprintf(code, sizeof code, "%02d", period);
  if (run.settings.intphase4) return trimmed_right(SysKeyValue((std::string("PERDATE") + code).c_str(), "10"));
  char date[16] = "";
  return ledger_period_of_date(code, date, "CB") ? std::string(date) : std::string();
}

// True when the date lies on or after the period's start and before the
// next period's; a start date not given ends the run ("no_per_date").
bool date_in_period(const cash_book_run& run, const char* date, const char* period) {
  const int number = std::atoi(period);
  const std::string start = period_start(run, number);
  if (start.empty()) aborterr(fmsg("no_per_date", 0));
  if (date_compare(date, start.c_str()) < 0) return false;
  // The year's last period runs on to the next year's first: no start of a
  // following period within the year bounds it.
  if (number >= std::atoi(run.settings.last_period.c_str())) return true;
  const std::string next = period_start(run, number + 1);
  if (next.empty()) aborterr(fmsg("no_per_date", 0));
  return date_compare(date, next.c_str()) < 0;
}

// The date of a new receipts batch: outside "INTPHASE" 4 its period must be
// found and one the user may post to, with "INTPHASE" 4 the date must lie in
// the posting period. False on F1.
bool entry_batch_date(cash_book_run* run) {
  char date[9] = "";
  std::snprintf(date, sizeof date, "%s", Getsysdate());
  char posting[3];
  std::snprintf(posting, sizeof posting, "%s", run->period);
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    if (run->settings.next_period)
      getfield(entry_form, 1, 1, "get_date", date, "D8", "period", posting, "S2", 0);
    else
      getfield(entry_form, 1, 1, "get_date", date, "D8", 0);
    if (*Getgotkey() == fkey::abandon) return false;
    if (!entry_posting_period(run, posting)) continue;
    if (datchk(date) <= 0) {
      fpopmsg("invalid_date", 0);
      continue;
    }
    if (run->settings.intphase4) {
      if (!date_in_period(*run, date, posting)) {
        fpopmsg("per_date", posting, 0);
        continue;
      }
    } else {
      char period[3] = "", year[3] = "";
      if (!period_of_date(date, period, year)) {
        fpopmsg("post_period_error", 0);
        continue;
      }
      if (!posting_period_check(run->settings.nl_installed ? -1 : 0, run->settings.personal_range.c_str(),
                                run->settings.period.c_str(), run->settings.year.c_str(), period, year))
        continue;
    }
    std::snprintf(run->batch_date, sizeof run->batch_date, "%s", date);
    return true;
  }
}

// The default effective date of a new batch's documents (window
// "default_eff_date"): F9 on an empty date gives none; a date must lie in a
// period of the financial calendar ("out_of_range"), shown with its year,
// that the user may post to, and under DA0789 pass the document type's
// tests ("001" payments, "002" receipts), being then recorded as the type's
// last effective date. False on F1.
bool entry_default_effective_date(cash_book_run* run) {
  const char* form = "default_eff_date";
  const char* type = run->mode == 'P' ? "001" : "002";
  openform(form);
  char date[9] = "";
  bool kept = false;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "def_eff_date", date, "D8", 0);
    if (*Getgotkey() == fkey::abandon) break;
    if (blank(date)) {
      kept = true;
      break;
    }
    char period[3] = "", year[3] = "";
    if (datchk(date) <= 0 || !period_of_date(date, period, year)) {
      fpopmsg("out_of_range", 0);
      continue;
    }
    char full[8];
    std::snprintf(full, sizeof full, "%4d", full_year(std::atoi(year)));
    putfield(form, "eff_year", full, "eff_period", period, 0);
    if (!posting_period_check(run->settings.nl_installed ? -1 : 0, run->settings.personal_range.c_str(),
                              run->settings.period.c_str(), run->settings.year.c_str(), period, year))
      continue;
    if (UsingDA0789() && (!eff_date_order_check(date, type) || !eff_date_check(date, run->batch_date, type, 1)))
      continue;
    if (UsingDA0789() && !eff_date_record(date, type)) continue;
    kept = true;
    break;
  }
  closform(form);
  std::snprintf(run->default_effective, sizeof run->default_effective, "%s", kept ? date : "");
  return kept;
}

// The bank's code for the vote ledger: the "CBBANKnn" key naming its
// account (none: the vote ledger does not apply to it). False, told, when
// the vote ledger's system keys cannot be read: the bank is not taken.
bool entry_vote_bank(cash_book_run* run) {
  run->vote_bank[0] = '\0';
  if (!run->settings.vote) return true;
  const std::string account = field_text(run->bank.account, sizeof run->bank.account);
  int status = 0;
  if (cb_bank_of_value(account.c_str(), run->vote_bank, &status)) return true;
  run->vote_bank[0] = '\0';
  if (status == 0) return true;
  fpopmsg("vote_keys_read_error", sysdir_path(), 0);
  return false;
}

// The bank's currency: its decimals and its rate to the local currency for
// the cash book's currency type and period (under DA0659 the conversion
// built from the rate tables as of today); a missing rate shows
// "currency_not_on_file" and takes rate 1 ("*"). The base currency it is
// converted to was found valid when the run began.
void entry_bank_currency(cash_book_run* run) {
  run->currency = field_text(run->bank.currency, sizeof run->bank.currency);
  run->decimals = run->settings.local_decimals;
  run->rate = 1;
  run->rate_operator = '/';
  if (cash_book_converts() &&
      cash_book_conversion_dated(*run, run->settings.year.c_str(), run->period, Getsysdate(), &run->conversion) != 0)
    fpopmsg("currency_not_on_file", run->currency.c_str(), 0);
  if (run->currency.empty()) return;
  run->decimals = currency_decimals_b(FileHandle(entry_cencur_file, 1), run->currency.c_str());
  run->rate_operator = '*';
  if (cash_book_converts()) {
    run->rate = conversion_rate(&run->conversion);
    run->rate_operator = conversion_operator(&run->conversion)[0] == '/' ? '/' : '*';
    return;
  }
  const int found = exchange_rate_read(run->settings.base_currency.c_str(), run->settings.year.c_str(), run->currency.c_str(),
                                       run->settings.currency_type.c_str(), run->period, Getsysdate(), "");
  if (found != 0 && found != -2) {
    fpopmsg("currency_not_on_file", run->currency.c_str(), 0);
    return;
  }
  run->rate = current_rate.rate;
  run->rate_operator = current_rate.currency_operator[0] == '/' ? '/' : '*';
}

// The bank account: F9 on an empty account takes the first one. False on F1.
bool entry_bank_account(cash_book_run* run) {
  char account[17] = "";
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(entry_form, 1, 1, "account_no", account, "S16", 0);
    if (*Getgotkey() == fkey::abandon) return false;
    char key[121];
    std::snprintf(key, sizeof key, "%-17.17s", account);
    const bool first = blank(account);
    if (cbbank_read(&run->bank, 0, 0, first ? 'F' : 'D', 1, key)) {
      entry_bank_currency(run);
      break;
    }
    if (!dbstatus::no_row(*Geterrcode())) {
      fpopmsg("bank_read_error", account, 0);
      continue;
    }
    fpopmsg("acc_not_on_file", account, 0);
  }
  if (!entry_vote_bank(run)) return false;
  putfield(entry_form, "account_no", field_text(run->bank.account, sizeof run->bank.account).c_str(), "account_name",
           field_text(run->bank.name, sizeof run->bank.name).c_str(), "currency",
           run->currency.empty() ? fmsg("local_currency", 0) : run->currency.c_str(), 0);
  return true;
}

// Opens the batch: checked, held for this run, its header taken from its
// first document or asked for a new batch. False when refused or left.
bool entry_open_batch(cash_book_run* run) {
  if (!check_batch(run->batch, run->mode, &run->summary)) return false;
  if (!batch_lock(run->batch, run->mode)) return false;
  run->locked = true;
  run->changed = false;
  std::snprintf(run->period, sizeof run->period, "%s", run->settings.period.c_str());
  run->default_effective[0] = '\0';
  if (run->summary.documents > 0) {
    if (!run->restrictions.maintenance) {
      fpopmsg("maint_restricted", 0);
      return false;
    }
    const cbbatch_rec& first = run->summary.first;
    // A batch made by another program keeps its mark in either mode.
    run->payment_type = run->mode == 'P' || first.payment_type[0] == 'S' ? first.payment_type[0] : ' ';
    std::snprintf(run->batch_date, sizeof run->batch_date, "%.8s", first.date);
    std::snprintf(run->period, sizeof run->period, "%.2s", first.period);
    // A batch of a posting period that is no longer the current or the
    // next one is not taken on.
    if (run->settings.next_period &&
        !posting_period_allowed(run->period, run->settings.period.c_str(), run->settings.last_period.c_str())) {
      fpopmsg("invalid_post_per", 0);
      return false;
    }
    char key[121];
    std::snprintf(key, sizeof key, "%-17.17s", first.bank_account);
    if (!cbbank_read(&run->bank, 0, 0, 'D', 1, key)) {
      fpopmsg("acc_not_on_file", field_text(first.bank_account, sizeof first.bank_account).c_str(), 0);
      return false;
    }
    entry_bank_currency(run);
    if (!entry_vote_bank(run)) return false;
    cash_book_show_batch(*run);
    return true;
  }
  if (run->mode == 'P') {
    if (!entry_payment_type(run)) return false;
    std::snprintf(run->batch_date, sizeof run->batch_date, "%s", Getsysdate());
  } else {
    run->payment_type = ' ';
    if (!entry_batch_date(run)) return false;
  }
  if (!entry_default_effective_date(run)) return false;
  if (!entry_bank_account(run)) return false;
  cash_book_show_batch(*run);
  return true;
}

void entry_release_batch(cash_book_run* run) {
  if (!run->locked) return;
  if (!run->changed && batch_audit_exists(run->batch) == 0) batch_audit_note(run->batch, run->mode, 'A');
  batch_unlock(run->batch);
  run->locked = false;
}

// Deletes the batch and its rows in one transaction after the
// confirmation.
void entry_delete_batch(cash_book_run* run) {
  if (!run->restrictions.deletion) {
    fpopmsg("deletion_restricted", 0);
    return;
  }
  if (!check_batch(run->batch, run->mode, &run->summary)) return;
  if (run->summary.first.payment_type[0] == 'S') {
    fpopmsg("no_delete_allowed", 0);
    return;
  }
  if (!batch_lock(run->batch, run->mode)) return;
  run->locked = true;
  if (confirm("confirm_batch_delete")) {
    std::vector<std::string> documents;
    if (batch_delete_rows(run->batch, &documents)) {
      // Their vote entries go with them.
      char bank[3] = "";
      const std::string account = field_text(run->summary.first.bank_account, sizeof run->summary.first.bank_account);
      int status = 0;
      if (cash_book_vote_entries(*run) && cb_bank_of_value(account.c_str(), bank, &status))
        for (const std::string& key : documents) {
          char reference[48];
          std::snprintf(reference, sizeof reference, "%-40.26s", key.c_str());
          vl_vote_delete(cash_book_vote_type(*run), reference, bank);
        }
      // The documents are gone; their vote entries stay until the key
      // table can be read, and the operator is told so.
      if (status != 0) fpopmsg("vote_entries_not_deleted", run->batch, sysdir_path(), 0);
      if (cash_book_receipts_on(*run)) cash_book_batch_receipts_deleted(*run);
      printlog(fmsg("batch_delete", run->batch, 0), nullptr);
      batch_audit_note(run->batch, run->mode, 'D');
      run->changed = true;
    } else {
      fpopmsg("batch_delete_failed", run->batch, 0);
    }
  }
  entry_release_batch(run);
}

}  // namespace

void pay_receipt_entry(const char* mode, const char* batch_number) {
  setapp("cb", "pay_receipt_entry", 10);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  blkscn();
  cash_book_run run;
  if (!mode || (std::strcmp(mode, "P") != 0 && std::strcmp(mode, "R") != 0)) {
    fpopmsg("param_invalid", 0);
    finish(exit_status::refused);
  }
  run.mode = mode[0];
  cash_book_settings_read(&run.settings);
  if (!cash_book_restrictions_read(run.mode, &run.restrictions)) finish(exit_status::failed);
  if (!run.restrictions.entry) {
    fpopmsg("option_restricted", 0);
    finish(exit_status::failed);
  }
  if (FileHandle(cbbatch_file, 0) < 0 || FileHandle(cbbank_file, 0) < 0) {
    fpopmsg("cb_tables_missing", 0);
    finish(exit_status::failed);
  }
  openform(entry_form);
  char period_text[32];
  std::snprintf(period_text, sizeof period_text, "%10s %2s", fmsg("period", 0), run.settings.period.c_str());
  header(entry_version, Get_wdname(), period_text,
         fmsg(run.mode == 'P' ? "payment_entry_head" : "receipt_entry_head", 0));
  std::string handed = batch_number ? trimmed_right(batch_number) : "";
  for (;;) {
    char batch[9] = "";
    int key = fkey::accept;
    if (!handed.empty()) {
      std::snprintf(batch, sizeof batch, "%s", handed.c_str());
      handed.clear();
    } else {
      fkeys(fmsg("cheqrec_fnkey1", 0), 0);
      setkeys(fkey::abandon, 1, fkey::f5, 1, fkey::f6, 1, fkey::accept, 1, 0);
      getfield(entry_form, 1, 1, "batch", batch, "S8", 0);
      key = *Getgotkey();
    }
    if (key == fkey::abandon) entry_end(exit_status::done);
    if (key == fkey::f6) {
      const std::string number = next_batch_number(run.mode);
      if (number.empty()) continue;
      std::snprintf(batch, sizeof batch, "%s", number.c_str());
      printlog(fmsg("batch_addition", fmsg(run.mode == 'P' ? "payment" : "receipt", 0), batch, 0), nullptr);
    } else if (blank(batch)) {
      if (key == fkey::f5) {
        fpopmsg("batch_needed", 0);
        continue;
      }
      const std::string first = entry_first_open_batch(run.mode);
      if (first.empty()) continue;
      std::snprintf(batch, sizeof batch, "%s", first.c_str());
    } else {
      char padded[9];
      std::snprintf(padded, sizeof padded, "%08ld", std::atol(batch));
      if (std::strspn(batch, "0123456789") == std::strlen(batch)) std::snprintf(batch, sizeof batch, "%s", padded);
    }
    std::snprintf(run.batch, sizeof run.batch, "%s", batch);
    putfield(entry_form, "batch", run.batch, 0);
    if (key == fkey::f5) {
      entry_delete_batch(&run);
      continue;
    }
    if (entry_open_batch(&run)) cash_book_documents(&run);
    entry_release_batch(&run);
  }
}
