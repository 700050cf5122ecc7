// The vote-ledger period posting run: settings and tables, the bank check,
// the posting file with its header, the ledger dispatch, the hand-over to
// the vote ledger and the job-costing batch, and the returned-cash posting.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/upper_calls.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_messages.h"
#include "src/nominal/vote/vote_posting_file.h"
#include "src/nominal/vote/vote_posting_routine.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/nominal/vote/vote_undo.h"
#include "src/tables/nominal/journal_layout.h"

namespace {

constexpr int vote_run_cash_bank_at = 40;
constexpr int vote_run_cb_bank_account_at = 36;
constexpr int vote_run_cb_row_size = 1107;

std::string vote_run_key(const char* name) { return trimmed_right(GetSysKeyQuiet(name)); }

std::string vote_run_directory(const std::string& directory) {
  return !directory.empty() && directory.back() != '/' ? directory + "/" : directory;
}

// The handle of the table, or -1; status (when given) keeps why it did not
// open (-2: the table is not there).
int vote_run_open(const std::string& directory, const char* table, int mode, int* status = nullptr) {
  int handle = -1;
  const int opened = AOpen((directory + table).c_str(), nullptr, mode, &handle, 0, 0);
  if (status) *status = opened < 0 ? opened : 0;
  if (opened < 0) return -1;
  return handle;
}

void vote_run_close(int& handle) {
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}

const char* vote_run_prefix(char first) {
  switch (first) {
    case 'P': return "PL";
    case 'S': return "SL";
    case 'C': return "CB";
    default: return "NL";
  }
}

// The keys every run and the returned-cash posting read.
void vl_posting_keys(vl_run_state& run, const std::string& type) {
  const char first = type.empty() ? ' ' : type[0];
  char key[16];
  std::snprintf(key, sizeof key, "%2.2sFILESDD", vote_run_prefix(first));
  run.ledger_directory = vote_run_directory(vote_run_key(key));
  run.nl_directory = vote_run_directory(vote_run_key("NLFILESDD"));
  run.work_directory = vote_run_key("WORKDD");
  const std::string local = vote_run_key("LOCALDEC");
  run.local_decimals = local.empty() ? 2 : std::atoi(local.c_str());
  const std::string cb_type = vote_run_key("CBCURRTYPE");
  run.cb_currency_type = SysKeyExists("CBCURRTYPE") ? cb_type : "1";
  run.job_vote = vote_run_key("JCVOTE") == "YES";
  run.side = first == 'S' ? 1 : 0;
  run.lines_per_page = Ansisql() ? 10 : 30;
  run.first_line = Ansisql() ? 0 : 1;
  const int vote_keys = vl_sysdir_open(0);
  char period[8];
  std::snprintf(period, sizeof period, "%02d", std::atoi(vl_key_of(vote_keys, "NLPERIOD").c_str()));
  run.ledger_period = period;
  if (run.job_vote) {
    char text[16];
    std::snprintf(text, sizeof text, "%-10.10s", vl_key_of(vote_keys, "JCVDEFJOB").c_str());
    run.default_job = trimmed_right(text);
    std::snprintf(text, sizeof text, "%-10.10s", vl_key_of(vote_keys, "JCVDEFEXP").c_str());
    run.default_expense = trimmed_right(text);
    std::snprintf(text, sizeof text, "%-10.10s", vl_key_of(vote_keys, "JCVDEFREV").c_str());
    run.default_revenue = trimmed_right(text);
    run.jc_directory = vote_run_directory(vl_key_of(vote_keys, "JCFILESDD"));
  }
  if (vote_keys >= 0) dbi_close(vote_keys, 0);
}

// The ledger tables of the type; false when one cannot be opened.
bool vl_posting_settings(vl_run_state& run, const std::string& type) {
  vl_posting_keys(run, type);
  run.nl_codes = vote_run_open(run.nl_directory, "nlcode.m", 0);
  // The lines of ledger and cash-book postings are told from codes to map
  // by the nominal codes; a journal's lines are all mapped.
  if (run.nl_codes < 0 && type[0] != 'N') return false;
  const std::string& dir = run.ledger_directory;
  const vl_ledger_layout& layout = vl_layout(run.side);
  switch (type[0]) {
    case 'P':
    case 'S':
      if (type == "PI") {
        run.items = vote_run_open(dir, layout.item_table, 0);
        if (run.items < 0) return false;
      } else {
        // "SP": the refunds' cash rows.
        run.cash = vote_run_open(dir, type[0] == 'P' ? "plcash.m" : type == "SP" ? "slrefd.m" : "slcash.m", 0);
        // A ledger without the discount table has no discounts; one that is
        // there but cannot be opened would post the batch without them.
        int discounts = 0;
        run.cash_discounts = vote_run_open(dir, layout.cash_discount_table, 0, &discounts);
        if (run.cash < 0 || (run.cash_discounts < 0 && discounts != dbstatus::missing)) return false;
      }
      run.invoices = vote_run_open(dir, layout.invoice_table, 2);
      run.invoice_search = vote_run_open(dir, layout.invoice_table, 2);
      run.paid = vote_run_open(dir, layout.paid_table, 2);
      return run.invoices >= 0 && run.invoice_search >= 0 && run.paid >= 0;
    case 'C':
      run.cb_batches = vote_run_open(dir, "cbbatch.m", 0);
      return run.cb_batches >= 0;
    case 'N':
      run.journals = vote_run_open(dir, "nljrn.m", 0);
      return run.journals >= 0;
    default:
      return true;
  }
}

void vl_posting_close(vl_run_state& run) {
  for (int* handle : {&run.nl_codes, &run.items, &run.cash, &run.cash_discounts, &run.invoices, &run.invoice_search, &run.paid, &run.cb_batches,
                      &run.journals, &run.list_handle})
    vote_run_close(*handle);
  vl_vat_methods_forget();  // and the system-key table held for the control accounts
}

// The first row of the batch in the table.
bool vote_run_first_row(int handle, const std::string& batch, char* row, int length) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", batch.c_str());
  const int status = vl_read_from(handle, key, 1, 0, row, length);
  return vl_row_found(status, "the batch's first row") && std::string(row, batch.size()) == batch;
}

// The batch's bank, which must have a vote code.
bool vl_batch_bank(vl_run_state& run, const std::string& type, const std::string& batch, std::string& bank) {
  char row[2048] = {};
  bank.clear();
  if (type[0] == 'P' || type[0] == 'S') {
    if (vote_run_first_row(run.cash, batch, row, vl_layout(run.side).cash_size))
      bank = vl_text(row, vote_run_cash_bank_at, 2);
  } else if (type[0] == 'C') {
    char code[3] = "";
    int status = 0;
    if (vote_run_first_row(run.cb_batches, batch.substr(0, 8), row, vote_run_cb_row_size) &&
        cb_bank_of_value(trimmed_right(vl_text(row, vote_run_cb_bank_account_at, 18)).c_str(), code, &status))
      bank = code;
    if (status < 0) vl_row_found(status, sysdir_path());
  }
  if (run.read_failed) return false;  // told already
  if (vl_bank_account(bank.c_str())) return true;
  vl_message("bank_not_found");
  return false;
}

// The header's year indicator; a journal's own period and indicator replace
// the posting period.
char vote_run_year_indicator(vl_run_state& run, const std::string& type, const std::string& batch) {
  if (type == "N") {
    nljrn_rec page{};
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", batch.c_str());
    if (vl_row_found(vl_read_from(run.journals, key, 1, 0, &page, sizeof page), "nljrn.m") &&
        std::string(page.key, 10) == std::string(key, 10)) {
      const std::string period = trimmed_right(vl_text(reinterpret_cast<const char*>(&page), 54, 2));
      if (!period.empty()) run.period = period;
      const char indicator = page.journal_code[0] ? page.journal_code[0] : ' ';
      if (indicator == 'A') run.period = "19";
      if (indicator == 'O') run.period = "00";
      return indicator;
    }
    return ' ';
  }
  return run.period < run.ledger_period ? 'N' : ' ';
}

// Creates the posting file and its header (and the job-costing file when
// asked). False, with nothing written anywhere, when a file cannot be made.
bool vl_posting_file_open(vl_run_state& run, const std::string& type, const std::string& batch, bool job_file) {
  run.posting_name = vl_posting_file_name(run.work_directory, "vlp");
  run.posting = topen(rmc(run.posting_name.c_str()), "w", 0);
  if (!run.posting) {
    vl_message("cannot_create_file", run.posting_name.c_str());
    return false;
  }
  const char indicator = vote_run_year_indicator(run, type, batch);
  const char* texts[] = {"A/P Period %s", "A/R Period %s", "C/M Period %s", "N/L Period %s"};
  const int which = type[0] == 'P' ? 0 : type[0] == 'S' ? 1 : type[0] == 'C' ? 2 : 3;
  char description[40];
  std::snprintf(description, sizeof description, texts[which], run.period.c_str());
  const char* ledgers[] = {"pl", "sl", "cb", "nl"};
  const std::string group = NextNLGroupNo(ledgers[which]);
  vl_write_posting_text(
      vl_header_line("", Getsysdate(), std::string(description).substr(0, 14), 'N', indicator, group));
  if (job_file) {
    char name[32];
    std::snprintf(name, sizeof name, "vjp%05d.t", uniqueno());
    run.job_name = run.work_directory + name;
    run.job_file = topen(rmc(run.job_name.c_str()), "w", 0);
    if (!run.job_file) {
      vl_message("cannot_create_file", run.job_name.c_str());
      return false;
    }
  }
  return !run.write_failed;
}

// Closes the files; false when a line could not be written.
bool vote_run_close_files(vl_run_state& run) {
  bool ok = !run.write_failed;
  if (run.posting && std::fclose(run.posting) != 0) ok = false;
  if (run.job_file && std::fclose(run.job_file) != 0) ok = false;
  run.posting = run.job_file = nullptr;
  return ok;
}

void vote_run_remove_files(const vl_run_state& run) {
  if (!run.posting_name.empty()) std::remove(rmc(run.posting_name.c_str()));
  if (!run.job_name.empty()) std::remove(rmc(run.job_name.c_str()));
}

// Posts the written file into the vote ledger: true when the ledger took it
// or holds it; a file refused before it was read has every ledger row of
// the run taken back.
bool vote_run_hand_over(vl_run_state& run) {
  vl_progress("post_to_vl");
  const vl_hand_over_result result = vl_hand_over(run.posting_name);
  vl_progress_end();
  if (result == vl_hand_over_result::refused) {
    if (!vl_undo_changes()) vl_message("vote_undo_failed");
    return false;
  }
  vl_forget_changes();
  return result == vl_hand_over_result::posted;
}

void vote_run_dispatch(vl_run_state& run, const std::string& type, const std::string& batch,
                       const std::string& bank) {
  switch (type[0]) {
    case 'C':
      vl_post_cb_batch(batch, bank, type.size() > 1 ? type[1] : ' ');
      break;
    case 'N':
      vl_post_journal(batch);
      break;
    case 'P':
      if (type == "PI")
        vl_post_matched_invoices(batch, type, run.job_vote);
      else
        vl_post_cash_batch(batch, bank, type, run.job_vote);
      break;
    case 'S':
      vl_post_cash_batch(batch, bank, type, run.job_vote);
      break;
    default:
      break;
  }
}

void vote_run_reset(vl_run_state& run) {
  run = vl_run_state{};
  vl_forget_changes();
  vl_vat_methods_forget();
}

}  // namespace

void vl_posting(const char* ledger_type, const char* batch_argument, const char* period) {
  vl_run_state& run = vl_run();
  vote_run_reset(run);
  std::string type = std::string(ledger_type ? ledger_type : "").substr(0, 2);
  std::string batch = batch_argument ? batch_argument : "";
  char saved[APPSTATE_SIZE] = {};
  saveapp(saved);
  setapp("vl", "vl_posting", 0);
  if (type == "PX") {
    type = "PI";
    run.list_mode = true;
    run.list_handle = vote_run_open("", batch.c_str(), 2);
    if (run.list_handle < 0) {
      // Without its list the run would post an empty file as if done.
      vl_message("file_not_found", batch.c_str());
      restapp(saved);
      return;
    }
    batch.clear();
  } else {
    batch = batch.substr(0, type[0] == 'N' ? 10 : type[0] == 'C' ? 8 : 6);
  }
  run.type = type;
  run.period = std::string(period ? period : "").substr(0, 2);
  const bool sales_item_type = type.size() > 1 && type[0] == 'S' && type[1] == 'I';
  if (type.empty() || sales_item_type) {
    // A sales-ledger matched-invoice posting does not exist: refused, nothing written.
    vl_message("invalid_vote_type", type.c_str());
    restapp(saved);
    return;
  }
  std::string bank;
  const bool settings = vl_posting_settings(run, type);
  const bool bank_ok = settings && (type == "PI" || type == "N" || vl_batch_bank(run, type, batch, bank)) &&
                       !run.read_failed;
  const bool job_file = run.job_vote && type[0] != 'C' && type[0] != 'N';
  if (!settings) vl_message("vote_tables_missing", type.c_str());
  if (!bank_ok || !vl_posting_file_open(run, type, batch, job_file)) {
    vote_run_close_files(run);
    vote_run_remove_files(run);
    vl_posting_close(run);
    restapp(saved);
    return;
  }
  vote_run_dispatch(run, type, batch, bank);
  // The ledger tables stay open until the vote ledger has the file: the
  // rows the run changed are taken back through them when it has not.
  const bool written = vote_run_close_files(run);
  if (!written || run.read_failed) {
    // A line that could not be written, or a table that failed (its rows
    // would be missing from the file): nothing of the run stands.
    if (!written) vl_message("cannot_write_file", run.posting_name.c_str());
    if (!vl_undo_changes()) vl_message("vote_undo_failed");
    vote_run_remove_files(run);
    vl_posting_close(run);
    restapp(saved);
    return;
  }
  const bool posted = vote_run_hand_over(run);
  vl_posting_close(run);
  if (posted && job_file) {
    vl_progress("post_to_job_vote");
    nominal_upper_calls().jc_batch_posting(run.job_name.c_str(), type[0] == 'S' ? "VS" : "VP");
    vl_progress_end();
  } else if (!run.job_name.empty()) {
    std::remove(rmc(run.job_name.c_str()));
  }
  restapp(saved);
}

const char* vl_post_returned_cash(const char* bank, const char* date, const char* batch, const char* ledger_type,
                                  double amount, const char* account, const char* control_key, const char* period,
                                  const char* second_date) {
  static char result[17];
  result[0] = '\0';
  const char* bank_code = vl_bank_account(bank);
  if (!bank_code || amount == 0) return result;
  std::snprintf(result, sizeof result, "%s", bank_code);
  vl_run_state& run = vl_run();
  vote_run_reset(run);
  const std::string type = std::string(ledger_type ? ledger_type : "").substr(0, 2);
  run.type = type;
  run.period = std::string(period ? period : "").substr(0, 2);
  char saved[APPSTATE_SIZE] = {};
  saveapp(saved);
  setapp("vl", "vl_posting", 0);
  vl_posting_keys(run, type.empty() ? "P" : type);
  if (type == "N") run.journals = vote_run_open(run.ledger_directory, "nljrn.m", 0);
  const std::string reference = batch ? batch : "";
  if (vl_posting_file_open(run, type.empty() ? "P" : type, reference, false)) {
    std::string code = vl_no_control_account;
    const std::string control = vl_control_vote_code(type, code, account ? account : "", control_key ? control_key : "");
    const bool purchase = !type.empty() && type[0] == 'P';
    const std::string description = purchase ? "A/P Returned Cash" : "A/R Returned Cash";
    const std::string day = date ? date : "", second = second_date ? second_date : "";
    vl_write_ledger_line(control, reference, day, description, amount, amount, "", "", second);
    const char* bank_side = vl_bank_account_dir(bank, purchase ? 0 : 1);
    vl_write_ledger_line(bank_side ? bank_side : bank_code, reference, day, description, -amount, -amount, "", "",
                         second);
    // The bank's vote code answers only a posting the vote ledger has taken.
    const bool written = vote_run_close_files(run);
    if (!written || run.read_failed) {
      if (!written) vl_message("cannot_write_file", run.posting_name.c_str());
      vote_run_remove_files(run);
      result[0] = '\0';
    } else if (!vote_run_hand_over(run)) {
      result[0] = '\0';
    }
  } else {
    result[0] = '\0';
    vote_run_close_files(run);
    vote_run_remove_files(run);
  }
  vl_posting_close(run);
  restapp(saved);
  return result;
}
