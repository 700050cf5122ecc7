// The sales-ledger journal batch posting run.
#include "src/salesledger/journals/journal_batch_post.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/journals/journal_checks.h"
#include "src/salesledger/journals/journal_items.h"
#include "src/salesledger/journals/journal_nominal.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/salesledger/journals/journal_xref.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/tax/intphase.h"
#include "src/salesledger/journals/letter_close_tables.h"

namespace {

constexpr const char* journal_batch_post_form = "post_batch";
constexpr int batch_key_length = 6;
constexpr int journal_key_length = 24;
constexpr int table_instance = 2;

// The journal tables of the run (the batch, the invoice extensions, the
// items and cross-references), closed on every way out.
class JournalTables {
 public:
  JournalTables()
      : journal_(open_by_path("sljrn.m")),
        invoice_extension_(journal_.handle() >= 0 ? open_by_path("slinvx.m") : -1),
        xref_file_(UsingProject("DA0167") ? slxrefr_file_no : slxref_file_no),
        open_(invoice_extension_.handle() >= 0 && FileOpenInstance(slitem_file_no, table_instance, 1) >= 0 &&
              FileOpenInstance(xref_file_, table_instance, 1) >= 0) {}
  ~JournalTables() {
    for (int file : {slitem_file_no, xref_file_}) FileCloseInstance(file, table_instance);
  }
  JournalTables(const JournalTables&) = delete;
  JournalTables& operator=(const JournalTables&) = delete;
  bool open() const { return open_; }
  int journal() const { return journal_.handle(); }
  int invoice_extension() const { return invoice_extension_.handle(); }

 private:
  static int open_by_path(const char* table) {
    const int handle = dbi_open(buildpath("SLFILESDD", table), 2, 0, 0);
    if (handle < 0) fpopmsg("file_not_available", table, 0);
    return handle < 0 ? -1 : handle;
  }
  TableHandle journal_;
  TableHandle invoice_extension_;
  int xref_file_;
  bool open_;
};

std::string journal_batch_post_period_setting(const char* key) {
  std::string period = SysKeyValue(key, "10");
  return period.size() == 1 ? "0" + period : period;
}

// The next row after the key (the first one after it when the key itself
// is not on file); false at the end of the table or when the read failed.
bool journal_batch_post_next_after(int journal, char* key, slcash_rec* row, int* status) {
  slcash_AReadD(journal, key, 0, row, nullptr, 0);
  *status = slcash_AReadN(journal, key, 0, row, nullptr, 0);
  return *status >= 0;
}

bool in_batch(const slcash_rec& row, const char* batch) {
  return std::strncmp(row.common.key, batch, batch_key_length) == 0;
}

// The pop-up of a set-up failure: 1 the nominal master, 2 the control
// account, 3 the journal account; any other code shows nothing.
void journal_setup_message(int code) {
  static constexpr const char* messages[] = {"nlfile_not_available", "control_account", "journal_account"};
  if (code >= 1 && code <= 3) fpopmsg(messages[code - 1], 0);
}

// A storage failure while writing a journal: nothing of the batch stays.
void posting_aborted(TransactionScope& batch_rows, const char* key) {
  batch_rows.fail("a journal could not be written");
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  const char* text = fmsg("system_key_error", key, status, 0);
  sl_posting_log("system_error", "error_message1", text, "error_message2", fmsg("journal_post_aborted", 0));
  poplist(text, fmsg("cash_post_aborted", 0), fmsg("press_return", 0), nullptr);
}

}  // namespace

void sl_journal_batch_post(const char* batch_number) {
  journal_posting_settings run;
  run.local_decimals = SysKeyExists("LOCALDEC") ? SysKeyInt("LOCALDEC", "10") : 2;
  run.normal_mode = intphase_check() != 0;
  run.cash_management = SysKeyYes("CM_INSTAL", "10") != 0;
  if (UsingDA0370()) vat_register_settings(&run);
  const bool nominal_posting = SysKeyYes("NL_INSTAL", "10") && SysKeyYes("SLNLPOST", "10");
  const std::string sl_period = journal_batch_post_period_setting("SLPERIOD");
  const std::string nl_period = journal_batch_post_period_setting("NLPERIOD");

  char batch[batch_key_length + 1];
  std::snprintf(batch, sizeof batch, "%-6.6s", batch_number);
  openform(journal_batch_post_form);
  putfield(journal_batch_post_form, "batch_no", batch, 0);
  if (nominal_posting) {
    putfield(journal_batch_post_form, "nlfile_msg", fmsg("nlfile_msg", 0), 0);
    if (nl_period != sl_period)
      putfield(journal_batch_post_form, "slper_nlper_diff", fmsg("slper_nlper_diff", nl_period.c_str(), sl_period.c_str(), 0), 0);
  }
  fkeys(fmsg("key_msg10", 0), 0);
  const JournalTables tables;
  allowkey(fkey::abandon, fkey::accept, 0);
  if (!tables.open() || getkey(1) != fkey::accept) {
    fkeys(0);
    closform(journal_batch_post_form);
    return;
  }
  fkeys(0);
  run.invoice_extension = tables.invoice_extension();
  // Letter items paid off close their letters: the letter tables stay open
  // for the run (a letter that cannot be read then abandons the posting).
  std::optional<letter_close_tables> letter_tables;
  if (run.cash_management) letter_tables.emplace();

  TransactionScope batch_rows;
  char key[121];
  std::snprintf(key, sizeof key, "%s", batch);
  slcash_rec line{};
  int status = 0;
  bool more = journal_batch_post_next_after(tables.journal(), key, &line, &status) && in_batch(line, batch);
  const int first_read = more ? slcash_AReadD(tables.journal(), key, 1, &line, nullptr, 0) : 0;
  if (first_read == -8) {
    batch_rows.commit();
    closform(journal_batch_post_form);
    fpopmsg("record_locked", key, 0);
    return;
  }
  if (first_read < 0 || status < -4 || status == -1) {
    posting_aborted(batch_rows, key);
    closform(journal_batch_post_form);
    return;
  }
  journal_nominal nominal;
  if (nominal_posting) {
    const int setup = journal_nominal_start(&nominal, batch);
    if (setup) {
      // A set-up failure: nothing is posted rather than half of it.
      batch_rows.commit();
      journal_setup_message(setup);
      poplist(fmsg("press_return", 0), nullptr);
      closform(journal_batch_post_form);
      return;
    }
    run.nominal = &nominal;
  }
  run.batch_date = more ? field_text(journal_fields(line).date, 8) : std::string();
  sl_posting_log("posting", "batch_no", batch, "date", Getsysdate(), "time", Getsystime());
  popup(fmsg("posting", 0), nullptr);

  journal_batch_totals totals;
  while (more && status >= 0) {
    dbi_unlock(tables.journal(), 0);
    const int journal_end = journal_post_one(run, tables.journal(), key, &totals);
    if (journal_end < 0) {
      popdown();
      posting_aborted(batch_rows, key);
      closform(journal_batch_post_form);
      return;
    }
    more = journal_batch_post_next_after(tables.journal(), key, &line, &status) && in_batch(line, batch);
  }
  if (status < -4 || status == -1) {
    popdown();
    posting_aborted(batch_rows, key);
    closform(journal_batch_post_form);
    return;
  }

  if (run.nominal) {
    // The nominal files are written whole before the batch stands: one cut
    // short (named in the log) leaves every journal of the batch unposted.
    nominal.batch_date = run.batch_date;
    nominal.group_number = run.group_number;
    if (!journal_nominal_write(&nominal)) {
      popdown();
      batch_rows.fail("a nominal posting file could not be written");
      sl_posting_log("system_error", "error_message1", fmsg("journal_post_aborted", 0));
      poplist(fmsg("journal_post_aborted", 0), fmsg("press_return", 0), nullptr);
      closform(journal_batch_post_form);
      return;
    }
  }
  // The record that tells the journals posted stands with them or the
  // batch does not stand.
  if (!SysKeyPut("SLJRNPOST", "YES")) {
    popdown();
    posting_aborted(batch_rows, "SLJRNPOST");
    if (run.nominal) journal_nominal_discard(&nominal);
    closform(journal_batch_post_form);
    return;
  }
  popdown();
  char items[16], amount[32], errors[16];
  std::snprintf(items, sizeof items, "%10d", totals.journals);
  std::snprintf(amount, sizeof amount, "%20.5f", vemoround(totals.amount, run.local_decimals, 0));
  std::snprintf(errors, sizeof errors, "%10d", totals.errors);
  putfield(journal_batch_post_form, "no_of_items", items, "total_amount", amount, 0);
  if (totals.errors) putfield(journal_batch_post_form, "no_of_errors", errors, 0);
  const bool stood = batch_rows.commit();
  if (!stood) {
    if (run.nominal) journal_nominal_discard(&nominal);
    fpopmsg("journal_post_aborted", 0);
    poplist(fmsg("press_return", 0), nullptr);
    closform(journal_batch_post_form);
    return;
  }
  // The totals are logged as posted only once the batch stands.
  sl_posting_log("sys_totals", "no_of_items", items, "total_amount", amount, "no_of_errors", errors, "end_time",
                 Getsystime());
  if (run.nominal) {
    // Posted after the batch stands, so that a nominal refusal (kept by the
    // nominal routine as a journal of its own) never undoes the ledger's.
    if (!journal_nominal_post(&nominal)) fpopmsg("nl_post_refused", 0);
  }
  poplist(fmsg("press_return", 0), nullptr);
  closform(journal_batch_post_form);
}
