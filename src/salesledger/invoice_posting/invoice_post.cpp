// The sales-ledger invoice posting run: settings and checks, the batch's
// invoices in key order inside one transaction, and the run's end.
#include "src/salesledger/invoice_posting/invoice_post.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/invoice_posting/customer_turnover.h"
#include "src/salesledger/invoice_posting/invoice_fixed_assets.h"
#include "src/salesledger/invoice_posting/invoice_job_lines.h"
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"
#include "src/salesledger/invoice_posting/invoice_post_one.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"
#include "src/salesledger/invoice_posting/invoice_project_lines.h"
#include "src/salesledger/invoice_posting/invoice_project_remap.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/posting_files/period_files.h"
#include "src/salesledger/posting_log.h"
#include "src/salesledger/upper_calls.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_protocol_numbering.h"

namespace {

constexpr const char* form = "post_batch";
constexpr int batch_length = 6;
constexpr int post_invoice_key_length = 24;
constexpr int row_key_length = offsetof(slinv_rec, reference);  // key 1
constexpr int walk_instance = 3;  // read-only: the batch walk's own steps

// A refusal of the run: a pop-up at a terminal, the system log otherwise.
void run_message(const invoice_posting& run, const char* key) {
  if (run_attended() && !run.unattended)
    fpopmsg(key, run.batch.c_str(), 0);
  else
    invoice_post_log("refused", "refusal", fmsg(key, run.batch.c_str(), 0));
}

std::string period_setting(const char* key) {
  std::string period = SysKeyValue(key, "10");
  return period.size() == 1 ? "0" + period : period;
}

void read_settings(invoice_post_settings* s) {
  s->local_decimals = SysKeyExists("LOCALDEC") ? SysKeyInt("LOCALDEC", "10") : 2;
  s->sl_period = period_setting("SLPERIOD");
  s->sl_year = SysKeyValue("SLYEAR", "10");
  s->period_mode = intphase_check() != 0;
  s->nominal_lines = SysKeyYes("NL_INSTAL", "10") && SysKeyYes("SLNLPOST", "10");
  s->job_costing_lines = SysKeyYes("JC_INSTAL", "10") && SysKeyYes("SLJCPOST", "10");
  s->projects = SysKeyYes("PR_INSTAL", "10") != 0;
  s->project_remap = s->projects && SysKeyYes("SLPRREMAP", "10");
  s->multi_company = SysKeyYes("SLMULTCOMP", "10") != 0;
  s->close_zero = SysKeyYes("SLCLOSZERO", "10") != 0;
  s->credit_days = SysKeyInt("SLCREDDAYS", "10");
  s->credit_by_invoice_date = SysKeyValue("SLCRCHECK", "10")[0] == 'I';
  s->order_balance_counts = SysKeyYes("OP_INSTAL", "10") && SysKeyYes("OPOUTORD", "10");
  s->general_credit_check = SysKeyYes("SLCREDGEN", "10") || (UsingDA0799() && UsingDA0417());
  s->payment_letters = SysKeyYes("CM_INSTAL", "10") != 0;
  const char* vatreg = std::getenv("VATREG");
  s->vat_registers = !(vatreg && std::strcmp(vatreg, "NO") == 0);
  s->invoice_history = UsingDA0848() != 0;
}

// The run's start checks; false (after its message) when the batch cannot
// be posted at all.
bool system_checks(const invoice_posting& run) {
  const std::string jcr = SysKeyValue("JCR", "10");
  if (SysKeyYes("SLJCPOST", "10") && (jcr.size() < 7 || (jcr[6] != 'R' && jcr[6] != 'E'))) {
    run_message(run, "invalid_JCR_code");
    return false;
  }
  if (run.settings.nominal_lines && FileHandle(nlmast_file, 1) < 0) {
    run_message(run, "nlfile_not_available");
    return false;
  }
  if (run.settings.nominal_lines && !run.settings.period_mode && run.settings.multi_company) {
    char account[17];
    std::snprintf(account, sizeof account, "%s", SysKeyValue("SLNLCONTRL", "10"));
    if (!nl_code_in_company(FileHandle(nlmast_file, 1), "YES", account, run.batch[2], "YES")) {
      run_message(run, "control_account");
      return false;
    }
  }
  return true;
}

// The next row after the key; false at the end of the table (status -4)
// or when the read failed.
bool next_after(int handle, char* key, slinv_rec* row) {
  return HandleFileRead(slinv_file, handle, "D", 1, key, 0, row, 0) ||
         HandleFileRead(slinv_file, handle, "N", 1, key, 0, row, 0);
}

bool end_of_rows() { return *Geterrcode() == -4 || *Geterrcode() == -2; }

bool to_post(const slinv_rec& row) { return row.flag_1080[0] == 'N' || row.flag_1080[0] == 'n'; }

// The row belongs to the single document of the run: the numbers compared
// without their blanks, since a row may hold a short number on either side
// of its field.
bool of_document(const invoice_posting& run, const slinv_rec& row) {
  return trimmed_left(field_text(row.invoice, sizeof row.invoice)) == trimmed_left(trimmed_right(run.document));
}

// The first row of the batch read under lock: 1 held, 0 no such batch or
// the operator gave up, -1 storage failure.
int batch_row_locked(const invoice_posting& run, char* key) {
  slinv_rec row{};
  if (!next_after(run.invoice_handle, key, &row)) return end_of_rows() ? 0 : -1;
  if (std::strncmp(row.batch, run.batch.c_str(), batch_length) != 0) return 0;
  char row_key[64];
  std::memcpy(row_key, &row, row_key_length);
  row_key[row_key_length] = '\0';
  LockWait wait("invoice batch " + run.batch);
  for (;;) {
    if (HandleFileRead(slinv_file, run.invoice_handle, "D", 1, row_key, 1, &row, 0)) return 1;
    if (*Geterrcode() != -8) return -1;
    if (!run_attended() || run.unattended) {
      if (!wait.again()) return 0;
      continue;
    }
    allowkey(fkey::accept, fkey::abandon, 0);
    if (fpopmsg("batch_record_locked", run.batch.c_str(), fmsg("f9_retry", 0), fmsg("f1_abandon", 0), 0) ==
        fkey::abandon)
      return 0;
  }
}

// The start key: the batch, or the invoice key of the single document.
bool start_key(const invoice_posting& run, char* key) {
  std::snprintf(key, 64, "%s", run.batch.c_str());
  if (!run.single) return true;
  slinv_rec row{};
  while (next_after(run.invoice_handle, key, &row) && std::strncmp(row.batch, run.batch.c_str(), batch_length) == 0) {
    if (of_document(run, row)) {
      std::snprintf(key, 64, "%.*s", post_invoice_key_length, reinterpret_cast<const char*>(&row));
      return true;
    }
    std::snprintf(key, 64, "%.*s/999", post_invoice_key_length, reinterpret_cast<const char*>(&row));
  }
  return false;
}

// On a server table the steps to the next invoice read the batch's rows
// still to post alone, the server passing over the others; "" on a table
// file. The document of a single posting stays a row test (its number is
// compared without blanks on either side).
std::string unposted_rows_condition(const invoice_posting& run, int handle) {
  if (!DBIsTablefd(handle)) return "";
  return std::string("(posting_ind in ('n', 'N')) and (batch = ") + DBStringToSQL(run.batch.c_str(), batch_length) +
         ")";
}

// The invoices from the start key on, stepped through on the walk's own
// handle; false when storage failed.
bool walk_invoices(invoice_posting& run, int walk, char* key) {
  slinv_rec row{};
  while (next_after(walk, key, &row)) {
    if (std::strncmp(row.batch, run.batch.c_str(), batch_length) != 0) return true;
    if (run.single && !of_document(run, row)) return true;
    dbi_unlock(run.invoice_handle, 0);
    char invoice_key[post_invoice_key_length + 1];
    std::snprintf(invoice_key, sizeof invoice_key, "%.*s", post_invoice_key_length, reinterpret_cast<const char*>(&row));
    if (to_post(row) && invoice_post_one(run, invoice_key) < 0) return false;
    std::snprintf(key, 64, "%s/999", invoice_key);
  }
  return end_of_rows();
}

// Every invoice of the run; false when storage failed. The walk steps on an
// instance of its own, so that the condition stays with its steps while the
// posting's reads of an invoice's rows (the VAT registers' after they are
// marked posted) see them as on a table file.
bool post_invoices(invoice_posting& run) {
  char key[64];
  if (!start_key(run, key)) return end_of_rows();
  const int walk = FileOpenInstance(slinv_file, walk_instance, 1);
  if (walk < 0) return false;
  const std::string condition = unposted_rows_condition(run, walk);
  if (!condition.empty() && DBFilter(walk, condition.c_str()) != 0) aborterr(fmsg("syntax_error", 0));
  const bool walked = walk_invoices(run, walk, key);
  if (!condition.empty()) (void)DBFilter(walk, "");
  FileCloseInstance(slinv_file, walk_instance);
  return walked;
}

struct totals_texts {
  char read[16], errors[16], net[32], vat[32], amount[32], lines[16], missing[16], tax[32];
};

totals_texts totals_of(const invoice_posting& run) {
  totals_texts t{};
  const invoice_post_totals& n = run.totals;
  std::snprintf(t.read, sizeof t.read, "%10d", n.read);
  std::snprintf(t.errors, sizeof t.errors, "%10d", n.errors);
  std::snprintf(t.net, sizeof t.net, "%20.5f", n.amount - n.vat - n.tax);
  std::snprintf(t.tax, sizeof t.tax, "%20.5f", n.tax);
  std::snprintf(t.vat, sizeof t.vat, "%20.5f", n.vat);
  std::snprintf(t.amount, sizeof t.amount, "%20.5f", n.amount);
  std::snprintf(t.lines, sizeof t.lines, "%10d", run.nominal_lines);
  std::snprintf(t.missing, sizeof t.missing, "%10d", n.accounts_missing);
  return t;
}

void log_totals(const totals_texts& t) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form2", log);
  printfld("totals", "no_of_records", t.read, "no_of_errors", t.errors, "total_inv_amount", t.net, "total_vat", t.vat,
           "total_amount", t.amount, "nl_dist_lines", t.lines, "accounts_missing", t.missing, "total_tax", t.tax,
           "time_posted", Getsystime(), 0);
  endprint("sys_form2");
  sysclose(log);
}

void show_totals(const totals_texts& t, const invoice_posting& run) {
  putfield(form, "no_of_records", t.read, "total_inv_amount", t.net, "total_vat", t.vat, "total_amount", t.amount,
           "nl_dist_lines", t.lines, "total_tax", t.tax, 0);
  if (run.totals.errors) putfield(form, "no_of_errors", t.errors, 0);
  if (run.totals.accounts_missing) putfield(form, "accounts_missing", t.missing, 0);
}

// The start form's notes: the ledgers the batch is posted to as well, and
// where their period differs from the sales ledger's.
void show_posting_notes(const invoice_post_settings& s) {
  const struct {
    bool on;
    const char *note, *period_key, *period_note;
  } ledgers[] = {{s.nominal_lines, "nlfile_msg", "NLPERIOD", "slper_nlper_diff"},
                 {s.job_costing_lines, "jcfile_msg", "JCPERIOD", "slper_jcper_diff"}};
  for (const auto& ledger : ledgers) {
    if (!ledger.on) continue;
    putfield(form, ledger.note, fmsg(ledger.note, 0), 0);
    const std::string period = period_setting(ledger.period_key);
    if (period != s.sl_period)
      putfield(form, ledger.period_note, fmsg(ledger.period_note, period.c_str(), s.sl_period.c_str(), 0), 0);
  }
}

// The hand-over files of a batch that does not stand, removed unposted.
void discard_files(const invoice_posting& run) {
  if (run.nominal) invoice_nominal_discard(run.nominal);
  if (run.jobs) invoice_job_discard(run.jobs);
  if (run.projects) invoice_project_discard(run.projects);
}

void close_files(const invoice_posting& run) {
  if (run.nominal) invoice_nominal_close(run.nominal);
  if (run.jobs) invoice_job_close(run.jobs);
}

// The project lines go to the project ledger after the nominal posting;
// when the nominal ledger refused the per-period files they are kept in
// their file, unposted.
void post_projects(const invoice_posting& run, bool nominal_posted, bool interactive) {
  if (!nominal_posted && run.settings.period_mode) {
    run.projects->failed = true;
    if (interactive && run_attended() && !run.unattended) fpopmsg("posting_to_nl_fail", 0);
    invoice_post_log("refused", "refusal", fmsg("project_file_kept", run.projects->name.c_str(), 0));
    return;
  }
  if (interactive) popup(fmsg("posting_to_pr", 0), nullptr);
  if (!invoice_project_post(run.projects)) invoice_post_log("refused", "refusal", fmsg("pr_post_errs", 0));
  if (interactive) popdown();
}

// Deferred protocol numbering (the master database, or DA0651): the
// register rows of the run take provisional numbers and are listed; the
// run's end gives them their block from "SLLASTVPI".
struct protocol_block {
  bool deferred = MasterOrDA0651() != 0;
  LinkedList rows{};
  protocol_block() {
    if (!deferred) return;
    VatProtocolCount(0);
    VatRunListCreate(&rows);
    VatProtocolList(&rows, 3);
  }
  ~protocol_block() {
    if (!deferred) return;
    VatProtocolList(nullptr, 3);
    list_free(&rows);
  }
  // False when the counter could not be advanced: the rows would keep
  // their provisional numbers.
  bool assign() {
    return !deferred ||
           AssignVatProtocolNumbers(VatProtocolCount(2), &rows, FileHandle(SYSDIR_FILE_NUMBER, 2), "SLLASTVPI") != 0;
  }
  protocol_block(const protocol_block&) = delete;
  protocol_block& operator=(const protocol_block&) = delete;
};

// The run inside its transaction, after the checks: the invoices posted,
// or -1 when nothing of the batch stands.
int post_batch(invoice_posting& run, bool interactive) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", run.batch.c_str());
  const int held = batch_row_locked(run, key);
  if (held <= 0) {
    if (held == 0 && interactive) run_message(run, "batch_file_error");
    if (held < 0) run_message(run, "invoice_post_aborted");
    return held < 0 ? -1 : 0;
  }
  if (interactive && !run.unattended) {
    allowkey(fkey::abandon, fkey::accept, 0);
    if (getkey(1) != fkey::accept) return 0;
  }
  TransactionScope batch;
  invoice_post_log("posting", "batch_no", run.batch.c_str(), "date", Getsysdate(), "time", Getsystime());
  if (interactive) popup(fmsg("run_in_progress", 0), nullptr);
  run.group_number = NextNLGroupNo("sl");
  run.file_number = uniqueno();
  invoice_nominal_files nominal;
  if (run.settings.nominal_lines) {
    if (!invoice_nominal_start(run, &nominal)) {
      batch.fail("the nominal posting file could not be made");
      run_message(run, "invoice_post_aborted");
      return -1;
    }
    run.nominal = &nominal;
  }
  invoice_job_file jobs;
  if (run.settings.job_costing_lines) {
    if (!invoice_job_start(run, &jobs)) {
      batch.fail("the job-costing file could not be made");
      close_files(run);
      discard_files(run);
      invoice_job_discard(&jobs);
      run_message(run, "jcfile_not_available");
      return -1;
    }
    run.jobs = &jobs;
  }
  invoice_project_file projects;
  if (run.settings.projects) {
    if (!invoice_project_start(run, &projects)) {
      batch.fail("the project posting file could not be made");
      close_files(run);
      discard_files(run);
      invoice_project_discard(&projects);
      run_message(run, "invoice_post_aborted");
      return -1;
    }
    run.projects = &projects;
  }
  if (run.settings.project_remap) project_remap(1, run.invoice_handle, nullptr, &run.remap_errors);
  invoice_fixed_assets assets;
  char assets_key[64];
  slinv_rec first{};
  if (start_key(run, assets_key) && next_after(run.invoice_handle, assets_key, &first)) {
    dbi_unlock(run.invoice_handle, 0);
    start_key(run, assets_key);
    const int integration = invoice_fixed_assets_start(&assets, run.invoice_handle, assets_key, run.single, first);
    if (integration < 0) {
      batch.fail("a fixed-asset template of the batch failed its check");
      invoice_fixed_assets_end(false);  // what the checks found is told now
      close_files(run);
      discard_files(run);
      run_message(run, "invoice_post_aborted");
      return -1;
    }
    if (integration > 0) run.assets = &assets;
  }
  protocol_block protocols;
  bool posted = post_invoices(run) && customer_turnover_write(run) && protocols.assign();
  if (run.settings.project_remap) run.remap_result = project_remap(3, run.invoice_handle, nullptr, &run.remap_errors);
  if (interactive) popdown();
  dbi_unlock(run.invoice_handle, 0);
  if (run.nominal) {
    invoice_control_lines(run, &nominal);
    invoice_nominal_close(&nominal);
    run.nominal_lines = nominal.lines;
    // A line without a file to go to would be lost: nothing of the batch stands.
    posted = posted && !nominal.failed;
  }
  if (run.jobs) {
    invoice_job_close(&jobs);
    posted = posted && !jobs.failed;
  }
  if (run.projects) {
    invoice_project_close(&projects);
    posted = posted && !projects.write_failed;
  }
  if (!posted || !SysKeyPut("SLINVPOST", "YES") || (run.ec_invoice_posted && !SysKeyPut("SLESLPOST", "YES"))) {
    batch.fail("an invoice of the batch could not be posted");
    invoice_fixed_assets_end(false);
    discard_files(run);
    run_message(run, "invoice_post_aborted");
    return -1;
  }
  const totals_texts totals = totals_of(run);
  log_totals(totals);
  if (!batch.commit()) {
    invoice_fixed_assets_end(false);
    discard_files(run);
    run_message(run, "invoice_post_aborted");
    return -1;
  }
  invoice_fixed_assets_end(true);
  // The letters the run created are printed once they stand.
  for (const std::string& remittance : run.letter_remittances)
    salesledger_upper_calls().bill_letter_spool_jobs(remittance.c_str(), 'S', 0);
  bool nominal_posted = true;
  if (run.nominal) {
    if (interactive) popup(fmsg("posting_to_nl", 0), nullptr);
    nominal_posted = invoice_nominal_post(run, &nominal);
    if (!nominal_posted) invoice_post_log("refused", "refusal", fmsg("nl_post_refused", 0));
    if (interactive) popdown();
  }
  if (run.projects) post_projects(run, nominal_posted, interactive);
  if (run.jobs) {
    if (interactive) popup(fmsg("posting_to_jc", 0), nullptr);
    invoice_job_post(&jobs);
    if (interactive) popdown();
  }
  if (interactive) {
    show_totals(totals, run);
    if (!run.unattended) poplist(fmsg("press_return", 0), nullptr);
    if (!run.unattended && run.projects && (run.remap_result == 0 || run.projects->failed))
      fpopmsg("pr_post_errs", 0);
  }
  return run.totals.posted;
}

}  // namespace

void invoice_post_log(const char* block, const char* name1, const char* value1, const char* name2,
                      const char* value2, const char* name3, const char* value3, const char* name4,
                      const char* value4) {
  sl_posting_log(block, name1, value1, name2, value2, name3, value3, name4, value4);
}

int sl_invoice_post(const char* batch, const char* document, int single_invoice, const char* application,
                    int unattended, int invoice_handle) {
  const ScopedApp app("sl", "invoice_entry");
  // Each invoice's conversion serves its own lines: the caller's conversion
  // is as it was afterwards.
  const current_conversion_kept kept;
  invoice_posting run;
  run.batch = field_text(batch, batch_length);
  run.document = std::string(document ? document : "").substr(0, 10);
  run.document.resize(10, ' ');
  run.single = single_invoice == -1;
  run.application = std::string(application ? application : "").substr(0, 2);
  run.unattended = unattended != 0 || invoice_handle >= 0;
  const bool interactive = run.application == "sl";
  read_settings(&run.settings);
  if (!system_checks(run)) return -1;
  run.invoice_handle = invoice_handle >= 0 ? invoice_handle : FileOpenInstance(slinv_file, 2, 1);
  if (run.invoice_handle < 0) {
    run_message(run, "invoice_post_aborted");
    return -1;
  }
  customer_turnover_init(&run.turnover);
  if (interactive) {
    openform(form);
    putfield(form, "batch_no", run.batch.c_str(), 0);
    show_posting_notes(run.settings);
    fkeys(fmsg("key_msg10", 0), 0);
  }
  const int posted = post_batch(run, interactive);
  if (interactive) {
    fkeys(0);
    closform(form);
  }
  list_free(&run.turnover);
  if (invoice_handle < 0) FileCloseInstance(slinv_file, 2);
  return posted;
}

int sl_invoice_post_run(const char* batch, const char* document, int single_invoice, const char* application,
                        int unattended) {
  return sl_invoice_post(batch, document, single_invoice, application, unattended, -1);
}
