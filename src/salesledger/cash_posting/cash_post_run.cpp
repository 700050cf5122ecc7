// The sales-ledger cash posting run: settings and checks, the batch's cash
// items in key order inside one transaction, and the run's end.
#include "src/salesledger/cash_posting/cash_post_run.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/salesledger/cash_posting/cash_book_file.h"
#include "src/salesledger/cash_posting/cash_nominal_lines.h"
#include "src/salesledger/cash_book/cash_book_batch_post.h"
#include "src/salesledger/cash_posting/cash_post_item.h"
#include "src/salesledger/cash_posting/cash_refund_documents.h"
#include "src/salesledger/journals/journal_vat_release.h"
#include "src/salesledger/upper_calls.h"
#include "src/tax/intphase.h"
#include "src/salesledger/journals/letter_close_tables.h"

namespace {

constexpr const char* cash_form = "cash_posting";
constexpr int cash_batch_length = 6;

std::string cash_period_setting(const char* key) {
  std::string period = SysKeyValue(key, "10");
  return period.size() == 1 ? "0" + period : period;
}

void cash_read_settings(cash_posting* run) {
  run->local_decimals = SysKeyExists("LOCALDEC") ? SysKeyInt("LOCALDEC", "10") : 2;
  run->normal_mode = intphase_check() != 0;
  run->sl_period = cash_period_setting("SLPERIOD");
  run->sl_year = SysKeyValue("SLYEAR", "10");
  run->nominal_period = cash_period_setting("NLPERIOD");
  run->nominal_year = SysKeyValue("NLYEAR", "10");
  run->nominal = SysKeyYes("NL_INSTAL", "10") && SysKeyYes("SLNLPOST", "10");
  // The old mode posts the control account per batch.
  run->post_mode = run->normal_mode ? field_text(SysKeyValue("SLCONTPOST", "10"), 11) : std::string();
  run->multi_company = SysKeyYes("SLMULTCOMP", "10") != 0;
  run->closing_dates = UsingProject("DA0167") != 0;
  run->converts = UsingDA0659() != 0;
  run->vat_release.local_decimals = run->local_decimals;
  if (UsingDA0370()) vat_register_settings(&run->vat_release);
  run->cash_management = SysKeyYes("CM_INSTAL", "10") != 0;
  run->letter_instalments = run->cash_management && UsingProject("DA0417");
  run->cash_book_posting = SysKeyYes("CB_INSTAL", "10") && SysKeyYes("SLCBPOST", "10");
  if (run->cash_book_posting) run->cash_book_period = cash_period_setting("CBPERIOD");
  run->vote = SysKeyYes("VL_INSTAL", "10") != 0;
}

// The table of the posted items' keys that the vote ledger's run reads
// (26-byte records keyed by the first 24 characters of an item's key).
bool cash_vote_items_open(cash_posting& run) {
  run.vote_items_path = trimmed_right(SysKeyValue("WORKDD", "10")) + trimmed_right(run.batch) + "V";
  if (dbi_create_keys(run.vote_items_path.c_str(), 0, cash_vote_item_size, 1, 1, {{0, cash_item_key_length, true}}) <
      0)
    return false;
  run.vote_items = dbi_open(run.vote_items_path.c_str(), 2, 0, 0);
  return run.vote_items >= 0;
}

bool cash_vote_item_add(cash_posting& run, const char* item_key) {
  char record[cash_vote_item_size] = {};
  std::memcpy(record, item_key, cash_item_key_length);
  return dbi_write(run.vote_items, record, sizeof record, 0) >= 0;
}

void cash_vote_items_drop(cash_posting& run) {
  if (run.vote_items < 0) return;
  dbi_close(run.vote_items, 0);
  run.vote_items = -1;
  dbi_drop(run.vote_items_path.c_str(), 0, 0);
}

// The batch in the vote ledger, once it stands: "SR" for a cash batch, "SP"
// for refunds; item by item with "VLDETAIL" "ENHANCED", else the batch's
// vote entries.
void cash_vote_post(cash_posting& run) {
  dbi_close(run.vote_items, 0);
  run.vote_items = -1;
  const char* type = std::strncmp(run.batch.c_str(), "SC", 2) == 0 ? "SR" : "SP";
  if (trimmed_right(SysKeyValue("VLDETAIL", "10")) == "ENHANCED")
    vl_posting(type, run.batch.c_str(), run.last_period.c_str());
  else
    vl_batch_posting(type, run.batch.c_str(), run.bank_code.c_str());
  setapp("sl", "cash_entry", 10);
  dbi_drop(run.vote_items_path.c_str(), 0, 0);
}

// The first setting of the company that this run does not post, by the
// name the message shows; empty when the batch can be posted.
std::string cash_setting_not_posted(const char* type) {
  if (type && type[0] == 'A' && UsingDA0688()) return "advance receipts";
  if (SysKeyYes("OPCLAWVAT", "10")) return "OPCLAWVAT";
  // The multi-currency tables' EMU amounts are not posted.
  if (UsingDA0659() && UsingDA0814()) return "DA0659 and DA0814";
  if (UsingDA0460()) return "DA0460";
  return "";
}

// A message of the run: a pop-up at a terminal (once the batch's
// transaction is over), the system log otherwise.
void cash_run_message(const cash_posting& run, const char* text) {
  if (!run.unattended)
    tell_after_transaction("cash_message", text, 0);
  else
    sl_posting_log("refused", "refusal", text);
}

// The next line after the key (the first one after it when the key itself
// is not on file); false at the end of the table or when the read failed.
bool cash_next_after(int cash, char* key, slcash_rec* line, int* status, int slrefd) {
  slcash_AReadD(cash, key, 0, line, nullptr, slrefd);
  *status = slcash_AReadN(cash, key, 0, line, nullptr, slrefd);
  return *status >= 0;
}

bool cash_read_failed(int status) { return status < 0 && status != -4 && status != -2; }

// The batch's first line; false without one.
bool cash_batch_first(const cash_posting& run, slcash_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", run.batch.c_str());
  int status = 0;
  return cash_next_after(run.cash, key, line, &status, run.slrefd) &&
         std::strncmp(line->common.key, run.batch.c_str(), cash_batch_length) == 0;
}

// The cash date of the batch's first line; empty without one.
std::string cash_batch_date(const cash_posting& run) {
  slcash_rec line{};
  return cash_batch_first(run, &line) ? field_text(journal_fields(line).date, 8) : "";
}

// The status of reading the account's row of the nominal master: 0 or
// above when it is on file.
int cash_nominal_code(int master, const std::string& account) {
  char code[17];
  std::snprintf(code, sizeof code, "%-16.16s", account.c_str());
  nlmast_rec row{};
  return dbi_read(master, 1, code, 1, 0, &row, sizeof row);
}

// Whether the account is on the nominal ledger: 1 on file, 0 not, -1
// after "nlfile_not_available" when the ledger cannot be read.
int cash_nominal_lookup(const cash_posting& run, int master, const std::string& account) {
  const int found = cash_nominal_code(master, account);
  if (found >= 0) return 1;
  if (dbstatus::no_row(found)) return 0;
  cash_run_message(run, fmsg("nlfile_not_available", 0));
  return -1;
}

// Whether the account is on the nominal ledger; false after the message:
// the one given when it is not on file, "nlfile_not_available" when the
// ledger cannot be read.
bool cash_nominal_on_file(const cash_posting& run, int master, const std::string& account, const char* message) {
  const int on_file = cash_nominal_lookup(run, master, account);
  if (on_file == 0) cash_run_message(run, fmsg(message, account.c_str(), 0));
  return on_file > 0;
}

// The bank's nominal account ("SLNLBANK" and the bank code of the batch's
// first line) on the nominal ledger, and in the old mode the batch's
// control, discount and exchange-difference accounts; false after its
// message.
bool cash_bank_account(cash_posting& run, const slcash_rec& first) {
  const int master = FileHandle(nlmast_file, 1);
  if (master < 0) {
    cash_run_message(run, fmsg("nlfile_not_available", 0));
    return false;
  }
  const std::string key = (run.refunds ? "PLNLBANK" : "SLNLBANK") + field_text(journal_fields(first).blank_40, 3);
  if (!SysKeyExists(key.c_str())) {
    cash_run_message(run, fmsg("syskey_not_found", key.c_str(), 0));
    return false;
  }
  run.bank_account = field_text(SysKeyValue(key.c_str(), "10"), 16);
  if (!run.normal_mode) {
    // The old mode's accounts come from the system keys, in the batch's
    // company, and must be nominal codes.
    struct old_account {
      const char* key;
      std::string* account;
      const char* message;
    };
    for (const old_account& a : {old_account{"SLNLCONTRL", &run.old_control, "control_account"},
                                 old_account{"SLNLDISCNT", &run.old_discount, "discount_not_on_nl"},
                                 old_account{"SLNLEXCHD", &run.old_exchange, "exch_diff_not_nl"}}) {
      *a.account = field_text(SysKeyValue(a.key, "10"), 16);
      if (run.multi_company && !a.account->empty()) (*a.account)[0] = run.batch[2];
      if (!cash_nominal_on_file(run, master, *a.account, a.message)) return false;
    }
    if (run.multi_company && !run.bank_account.empty()) run.bank_account[0] = run.batch[2];
  }
  return cash_nominal_on_file(run, master, run.bank_account, "bank_code_nl");
}

struct cash_totals_texts {
  char records[16], errors[16], cash[32], discount[32], posted[32], exchange[32];
};

cash_totals_texts cash_totals_of(const cash_posting& run) {
  cash_totals_texts t{};
  const cash_post_totals& n = run.totals;
  // A refund batch shows what went out.
  const double sign = cash_run_sign(run);
  std::snprintf(t.records, sizeof t.records, "%10d", n.records);
  std::snprintf(t.errors, sizeof t.errors, "%10d", n.errors);
  std::snprintf(t.cash, sizeof t.cash, "%20.5f", sign * n.cash);
  std::snprintf(t.discount, sizeof t.discount, "%20.5f", sign * n.discount);
  std::snprintf(t.posted, sizeof t.posted, "%20.5f", sign * (n.cash + n.discount + n.exchange_difference));
  std::snprintf(t.exchange, sizeof t.exchange, "%20.5f", sign * n.exchange_difference);
  return t;
}

// A storage failure: nothing of the batch stands.
void cash_post_aborted(const cash_posting& run, TransactionScope& batch, const char* key) {
  batch.fail("a cash item could not be posted");
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  const char* text = fmsg("system_key_error", key, status, 0);
  sl_posting_log("system_error", "error_message1", text, "error_message2", fmsg("cash_post_aborted", 0));
  if (!run.unattended) poplist(text, fmsg("cash_post_aborted", 0), fmsg("press_return", 0), nullptr);
}

// A batch refused at its start: nothing of it was written, and the refusal
// (told once the transaction is over) is the run's last word.
bool cash_refused(TransactionScope& batch) {
  if (!batch.commit()) sl_posting_log("system_error", "error_message1", fmsg("cash_post_aborted", 0));
  return false;
}

// The batch inside its transaction; true when it stands and its totals are
// shown, false when it was refused or nothing of it stands.
bool cash_post_batch(cash_posting& run, bool interactive) {
  TransactionScope batch;
  char key[121];
  std::snprintf(key, sizeof key, "%s", run.batch.c_str());
  slcash_rec line{};
  int status = 0;
  bool more = cash_next_after(run.cash, key, &line, &status, run.slrefd) &&
              std::strncmp(line.common.key, run.batch.c_str(), cash_batch_length) == 0;
  if (cash_read_failed(status)) {
    cash_post_aborted(run, batch, key);
    return false;
  }
  cash_book_file cash_book;
  if (more) {
    run.cash_date = field_text(journal_fields(line).date, 8);
    run.bank_code = field_text(journal_fields(line).blank_40, 3);
    if (run.nominal && !cash_bank_account(run, line)) return cash_refused(batch);
    if (run.cash_book_posting) {
      const std::string refused = cash_book_start(run, line, &cash_book);
      if (!refused.empty()) {
        cash_book_discard(&cash_book);
        cash_run_message(run, refused.c_str());
        return cash_refused(batch);
      }
      run.cash_book = &cash_book;
      // The bank side goes to the bank's suspense account when the nominal
      // ledger has it.
      if (run.nominal && !cash_book.suspense_account.empty()) {
        const int on_file = cash_nominal_lookup(run, FileHandle(nlmast_file, 1), cash_book.suspense_account);
        if (on_file > 0) run.bank_account = cash_book.suspense_account;
        if (on_file < 0) {
          cash_book_discard(&cash_book);
          return cash_refused(batch);
        }
      }
    }
  }
  if (run.vote && !cash_vote_items_open(run)) {
    if (run.cash_book) cash_book_discard(run.cash_book);
    cash_run_message(run, fmsg("file_not_available", run.vote_items_path.c_str(), 0));
    return cash_refused(batch);
  }
  const bool cheques = run.refund_prints.document_type == 'C';
  sl_posting_log("posting", "batch_no", run.batch.c_str(), "date", Getsysdate(), "time", Getsystime(), "stchq_msg",
                 cheques ? fmsg("stchq_prompt", 0) : "", "stchqno", cheques ? run.first_document.c_str() : "");
  if (interactive) popup(fmsg("posting", 0), nullptr);
  sumcurr_init(&run.summary);
  if (run.nominal && run.vat_release.vat_registers) vat_nominal_list_create(&run.vat_lines);
  for (bool first_item = true; more; first_item = false) {
    const std::string item_key(key, cash_item_key_length);
    run.last_period = field_text(line.tail.text_2, 2);
    const int posted = cash_item_post(run, key);
    if (posted == cash_item_held && first_item) {
      // The batch's first item held by another user refuses the batch.
      if (interactive) popdown();
      list_free(&run.summary);
      if (run.cash_book) cash_book_discard(run.cash_book);
      cash_vote_items_drop(run);
      cash_run_message(run, fmsg("record_locked", 0));
      return cash_refused(batch);
    }
    const bool failed = posted < 0 && posted != cash_item_held;
    if (failed || (posted > 0 && run.vote && !cash_vote_item_add(run, item_key.c_str()))) {
      if (interactive) popdown();
      list_free(&run.summary);
      if (run.cash_book) cash_book_discard(run.cash_book);
      cash_vote_items_drop(run);
      cash_post_aborted(run, batch, key);
      return false;
    }
    more = cash_next_after(run.cash, key, &line, &status, run.slrefd) &&
           std::strncmp(line.common.key, run.batch.c_str(), cash_batch_length) == 0;
  }
  if (interactive) popdown();
  // The payment orders' schedule stands or falls with the batch.
  if (run.payment_orders)
    salesledger_upper_calls().refund_payment_orders_schedule(run.payment_orders.get(), run.cash_date.c_str());
  const bool cash_book_written = !run.cash_book || cash_book_finish(run, run.cash_book_by_batch, run.cash_book);
  if (cash_read_failed(status) || !cash_book_written || !SysKeyPut(run.refunds ? "SLREFPOST" : "SLCSHPOST", "YES")) {
    list_free(&run.summary);
    if (run.cash_book) cash_book_discard(run.cash_book);
    cash_vote_items_drop(run);
    cash_post_aborted(run, batch, key);
    return false;
  }
  // The nominal files are written whole before the batch stands: one cut
  // short (named in the log) leaves every item of the batch unposted.
  if (run.nominal && run.totals.posted > 0 && !cash_nominal_write(run)) {
    if (run.cash_book) cash_book_discard(run.cash_book);
    cash_vote_items_drop(run);
    batch.fail("a nominal posting file could not be written");
    sl_posting_log("system_error", "error_message1", fmsg("cash_post_aborted", 0));
    if (interactive) cash_run_message(run, fmsg("cash_post_aborted", 0));
    return false;
  }
  if (!batch.commit()) {
    cash_nominal_discard(run);
    list_free(&run.summary);
    if (run.cash_book) cash_book_discard(run.cash_book);
    cash_vote_items_drop(run);
    sl_posting_log("system_error", "error_message1", fmsg("cash_post_aborted", 0));
    if (interactive) cash_run_message(run, fmsg("cash_post_aborted", 0));
    return false;
  }
  // The totals are logged once the batch stands.
  const cash_totals_texts t = cash_totals_of(run);
  sl_posting_log("totals", "no_of_records", t.records, "no_of_errors", t.errors, "total_cash", t.cash,
                "total_discount", t.discount, "total_posted", t.posted, "total_exch_diff", t.exchange,
                "time_posted", Getsystime(), "lastchq_msg", cheques ? fmsg("lastchq_prompt", 0) : "", "lastchqno",
                cheques ? run.refund_numbers.last().c_str() : "");
  run.payment_orders.reset();
  // The documents print once the batch stands (their numbers are on its
  // lines and items), so that no transaction waits on a printer.
  if (!salesledger_upper_calls().print_refund_documents(run.refund_prints, run.refund_documents))
    cash_run_message(run, fmsg("refund_print_failed", 0));
  if (run.nominal && run.totals.posted > 0) {
    // Posted after the batch stands, so that a nominal refusal (kept by the
    // nominal routine as a journal of its own) never undoes the ledger's.
    if (interactive) popup(fmsg("posting_to_nl", 0), nullptr);
    if (!cash_nominal_post(run)) cash_run_message(run, fmsg("nl_post_refused", 0));
    if (interactive) popdown();
  } else {
    list_free(&run.summary);
  }
  if (run.cash_book && run.totals.posted == 0) {
    cash_book_discard(run.cash_book);
  } else if (run.cash_book) {
    if (interactive) popup(fmsg("posting_to_cb", 0), nullptr);
    if (cb_batch_posting(run.cash_book->name.c_str()) != 0) cash_run_message(run, fmsg("cb_post_refused", 0));
    if (interactive) popdown();
    setapp("sl", "cash_entry", 10);
  }
  if (run.vote) {
    if (run.totals.posted > 0)
      cash_vote_post(run);
    else
      cash_vote_items_drop(run);
  }
  if (interactive) {
    putfield(cash_form, "no_of_records", t.records, "total_cash", t.cash, "total_disc", t.discount, "total_posted",
             t.posted, "total_exch_diff", t.exchange, 0);
    if (run.totals.errors) putfield(cash_form, "no_of_errors", t.errors, 0);
  }
  return true;
}

}  // namespace

void sl_cash_posting(const char* batch, const char* type, int handle) {
  // Receipts and refunds post under the cash entry's texts; the caller's
  // program is current again at the end.
  const ScopedApp app("sl", "cash_entry");
  cash_posting run;
  run.batch = field_text(batch, cash_batch_length);
  run.batch.resize(cash_batch_length, ' ');
  run.refunds = type && type[0] == 'R';
  run.slrefd = run.refunds ? 1 : 0;
  // A refund batch always works on its own table.
  run.unattended = handle != -1;
  const bool interactive = !run.unattended;
  const std::string not_posted = cash_setting_not_posted(type);
  if (!not_posted.empty()) {
    cash_run_message(run, fmsg("cash_post_not_available", not_posted.c_str(), 0));
    return;
  }
  cash_read_settings(&run);
  TableHandle own_cash;
  const char* table = run.refunds ? "slrefd.m" : "slcash.m";
  if (handle == -1 || run.refunds) own_cash = TableHandle(dbi_open(buildpath("SLFILESDD", table), 2, 0, 0));
  const TableHandle invoice_extension(dbi_open(buildpath("SLFILESDD", "slinvx.m"), 2, 0, 0));
  run.cash = handle != -1 && !run.refunds ? handle : own_cash.handle();
  run.invoice_extension = invoice_extension.handle();
  if (run.cash < 0 || run.invoice_extension < 0) {
    cash_run_message(run, fmsg("file_not_available", run.cash < 0 ? table : "slinvx.m", 0));
    return;
  }
  // Letter items paid off close their letters.
  std::optional<letter_close_tables> letter_tables;
  if (run.cash_management) {
    letter_tables.emplace();
    if (!letter_tables->ok()) {
      cash_run_message(run, fmsg("file_not_available", "cmletts.m", 0));
      return;
    }
  }
  if (interactive) {
    openform(cash_form);
    putfield(cash_form, "batch_no", run.batch.c_str(), 0);
    if (run.nominal) {
      putfield(cash_form, "nlfile_msg", fmsg("nlfile_msg", 0), 0);
      if (run.nominal_period != run.sl_period)
        putfield(cash_form, "slper_nlper_diff",
                 fmsg("slper_nlper_diff", run.nominal_period.c_str(), run.sl_period.c_str(), 0), 0);
    }
    if (run.cash_book_posting) {
      putfield(cash_form, "cbfile_msg", fmsg("cbfile_msg", 0), 0);
      if (run.cash_book_period != run.sl_period)
        putfield(cash_form, "slper_cbper_diff",
                 fmsg("slper_cbper_diff", run.cash_book_period.c_str(), run.sl_period.c_str(), 0), 0);
    }
    fkeys(fmsg("keymsg11", 0), 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    const int key = getkey(1);
    fkeys(0);
    if (key != fkey::accept) {
      closform(cash_form);
      return;
    }
  }
  slcash_rec first{};
  if (run.refunds && cash_batch_first(run, &first)) {
    const char payment_type = journal_fields(first).blank_104[0];
    // Documents are numbered from a first number that only an operator
    // gives.
    if (run.unattended && (payment_type == 'C' || payment_type == 'P')) {
      cash_run_message(run, fmsg("refund_number_needed", 0));
      return;
    }
    if (!cash_refund_questions(run, first, interactive)) {
      closform(cash_form);
      return;
    }
  }
  // Refunds always give the cash book their item lines; the old mode's
  // cash batches one line of their totals.
  if (run.cash_book_posting && !run.refunds)
    run.cash_book_by_batch = !run.normal_mode || cash_book_by_batch(cash_batch_date(run), interactive);
  const bool stood = cash_post_batch(run, interactive);
  if (interactive) {
    if (stood) poplist(fmsg("press_return", 0), nullptr);
    closform(cash_form);
  }
}
