// The vote entry of a cash item: the form "main" over vlbatch.m, the check
// that an item has a complete entry, and its deletion.
#include "src/nominal/vote/vote_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/short_code_browse.h"
#include "src/nominal/vote/vote_batch_rows.h"
#include "src/nominal/vote/vote_batch_table.h"
#include "src/nominal/vote/vote_messages.h"
#include "src/nominal/vote/vote_period.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_settings.h"

namespace {

// Keeps one vote entry per cash item: vl_vote_entry lets the operator enter it, vl_vote_check
// tells whether a document may go on with it, and vl_vote_delete removes it. The three reach the
// row through the same key, built by vote_entry_key. Details for a new row come from loaded_item,
// which vl_vote_entry_item must fill before vl_vote_entry is called. During entry the row stays
// locked while the form works on a screen copy; vote_entry_check moves accepted values into the
// row, and the row is rewritten when the whole entry passes. The item amount saved with it is what
// vl_vote_check later compares.
constexpr const char* entry_form = "main";
// Shared between calls and not cleared after use: a caller that skips vl_vote_entry_item gets the
// previous item's details in a new row. An entry already in the table does not take anything from
// it.
vl_cash_item loaded_item;

std::string vote_entry_key_text(const char* name) { return trimmed_right(GetSysKeyQuiet(name)); }

// The vote ledger applies: installed, and the bank has a vote account.
bool vote_entry_applies(const char* bank) {
  if (!SysKeyExists("VL_INSTAL") || vote_entry_key_text("VL_INSTAL") == "NO") return false;
  return vl_bank_account(bank) != nullptr;
}

std::string vote_entry_nl_directory() {
  std::string directory = vote_entry_key_text("NLFILESDD");
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

// The text is 42 characters, cut to the 40 of the table key, so the type and the first 38
// characters of the reference identify an entry. References that differ only beyond that share one
// entry. The caller's buffer must hold 121 bytes.
void vote_entry_key(char* key, const char* type, const char* reference) {
  char text[64];
  std::snprintf(text, sizeof text, "%-2.2s%-40.40s", type ? type : "", reference ? reference : "");
  std::snprintf(key, 121, "%.*s", vlbatch_key_length, text);
}

// Reads the row with a lock, which the later rewrite or erase on the same handle relies on. An
// operator is asked again for as long as the row is held; without one, the locked status comes
// back when the wait runs out. Other statuses, a missing row included, return at once.
int vote_entry_read_locked(int handle, char* key, vlbatch_rec& row) {
  LockWait wait("vote-ledger batch entry");
  for (;;) {
    const int status = ARead(handle, readmode::exact, key, 1, 1, &row, sizeof row);
    if (status != dbstatus::locked) return status;
    if (run_attended()) fpopmsg("record_locked", 0);
    else if (!wait.again()) return status;
  }
}

void vote_entry_new_row(vlbatch_rec& row, const char* type, const char* reference, const std::string& default_code) {
  row = vlbatch_rec{};
  // The ledger type and the whole item reference, blank-padded to 43.
  std::snprintf(row.key, sizeof row.key, "%-2.2s%-41.41s", type, reference);
  vl_set_text(row.number, 0, sizeof row.number, std::string(loaded_item.number).substr(0, 8));
  vl_set_text(row.reference2, 0, sizeof row.reference2, loaded_item.reference2);
  vl_set_text(row.vote_date, 0, sizeof row.vote_date, loaded_item.vote_date);
  vl_set_text(row.codes[0], 0, sizeof row.codes[0], default_code);
  vl_set_text(row.posted, 0, sizeof row.posted, "N");
  vl_set_text(row.entry_date, 0, sizeof row.entry_date, Getsysdate());
  vl_set_text(row.currency, 0, sizeof row.currency, loaded_item.currency);
  vl_set_text(row.name, 0, sizeof row.name, loaded_item.name);
  for (int k = 0; k < 3; ++k) vl_set_text(row.analysis[k], 0, sizeof row.analysis[k], loaded_item.analysis[k]);
  // Comes after the loop on purpose of order: the item's number, up to 10 characters, takes the
  // place of the first analysis code just copied.
  vl_set_text(row.analysis[0], 0, sizeof row.analysis[0], std::string(loaded_item.number).substr(0, 10));
  row.rate = type[0] == 'C' ? 1.0 : loaded_item.rate;
  row.amounts[0] = loaded_item.amount;
}

// The vote-ledger company's settings the form needs.
struct vote_entry_ledger {
  int decimals = 2;                 // "STVALDEC"
  std::vector<std::string> starts;  // period start dates
  int codes = -1;                   // its nlcode.m
};

// Reads the settings from the vote ledger's own system keys, not the current company's. The key
// table is closed again here, but the handle in codes passes to the caller, who closes it when it
// is not negative.
vote_entry_ledger vote_entry_ledger_open() {
  vote_entry_ledger ledger;
  const std::string directory = vl_directory();
  vl_period_table_ensure(directory);
  const int keys = vl_sysdir_open(0);
  const std::string decimals = vl_key_of(keys, "STVALDEC");
  ledger.decimals = decimals.empty() ? 2 : std::atoi(decimals.c_str());
  ledger.starts = vl_period_starts(keys);
  std::string nl = vl_key_of(keys, "NLFILESDD");
  if (keys >= 0) dbi_close(keys, 0);
  if (!nl.empty() && nl.back() != '/') nl += '/';
  // Without an NLFILESDD key the code table is looked for in the vote ledger's directory. If it
  // cannot be opened, codes is -1 and each short code entered is refused as invalid.
  if (AOpen(((nl.empty() ? directory : nl) + "nlcode.m").c_str(), nullptr, 0, &ledger.codes, 0, 0) < 0)
    ledger.codes = -1;
  return ledger;
}

// The short code's description, or "" when it is not a short code.
bool vote_entry_short_code(int codes, const std::string& code, std::string& description) {
  char key[121];
  // The key is the code padded to 12 characters, a blank and "1": "RATES" becomes "RATES", eight
  // blanks and "1". Characters of the code after the twelfth take no part in the lookup.
  std::snprintf(key, sizeof key, "%-12.12s 1", code.c_str());
  nlcode_rec row{};
  if (codes < 0 || ARead(codes, readmode::exact, key, 1, 0, &row, sizeof row) < 0) return false;
  description = trimmed_right(vl_text(row.description, 0, sizeof row.description));
  return true;
}

struct vote_entry_screen {
  char date[12] = "";
  char analysis[3][12] = {};
  char amounts[vote_lines][24] = {};
  char codes[vote_lines][20] = {};
};

void vote_entry_show(const vote_entry_screen& screen, const vlbatch_rec& row, int codes) {
  putfield(entry_form, "fnkey", fmsg("F129", 0), "vldate", screen.date, "analysis1", screen.analysis[0], "analysis2",
           screen.analysis[1], "analysis3", screen.analysis[2], 0);
  for (int n = 0; n < vote_lines; ++n) {
    std::string description;
    if (!vote_entry_short_code(codes, trimmed_right(vl_text(row.codes[n], 0, 17)), description)) description.clear();
    putarray(entry_form, "vlamt", n + 1, screen.amounts[n], "vlcode", n + 1, screen.codes[n], "vldesc", n + 1,
             description.c_str(), 0);
  }
}

vote_entry_screen vote_entry_screen_of(const vlbatch_rec& row, int decimals) {
  vote_entry_screen screen;
  std::snprintf(screen.date, sizeof screen.date, "%.8s", row.vote_date);
  for (int k = 0; k < 3; ++k) std::snprintf(screen.analysis[k], sizeof screen.analysis[k], "%.10s", row.analysis[k]);
  for (int n = 0; n < vote_lines; ++n) {
    // An amount of 0 stays blank on the form, so unused lines look empty.
    if (row.amounts[n] != 0) std::snprintf(screen.amounts[n], sizeof screen.amounts[n], "%.*f", decimals, row.amounts[n]);
    std::snprintf(screen.codes[n], sizeof screen.codes[n], "%.16s", row.codes[n]);
  }
  return screen;
}

// Checks the entered values into the row; the field to go on at (0 when
// the entry is complete). The form has its operator: refusals pop up.
int vote_entry_check(vote_entry_screen& screen, vlbatch_rec& row, const vote_entry_ledger& ledger, double amount) {
  // The date must be valid and not after today; it also decides the period, so it is checked
  // before the lines.
  const long day = datchk(screen.date);
  char today[12];
  std::snprintf(today, sizeof today, "%s", Getsysdate());
  if (day <= 0 || day > datchk(today)) {
    fpopmsg("invalid_vldate", 0);
    return 1;
  }
  const vl_vote_period period = vl_period_of(day, ledger.starts);
  if (period.period <= 0) {
    fpopmsg("invalid_period", 0);
    return 1;
  }
  double sum = 0;
  for (int n = 0; n < vote_lines; ++n) {
    const std::string code = trimmed_right(screen.codes[n]);
    // A line without a code is cleared in the row, even if an amount was typed beside it. That
    // amount is missing from the sum, so the total check below refuses the entry unless the other
    // lines make up the item amount.
    if (code.empty()) {
      row.amounts[n] = 0;
      vl_set_text(row.codes[n], 0, sizeof row.codes[n], "");
      vl_set_text(row.descriptions[n], 0, sizeof row.descriptions[n], "");
      putarray(entry_form, "vldesc", n + 1, "", 0);
      continue;
    }
    std::string description;
    if (!vote_entry_short_code(ledger.codes, code, description)) {
      fpopmsg("invalid_short_code", code.c_str(), 0);
      // Field numbers follow the order of the form's arguments: 1 the date, 2 to 4 the analysis
      // codes, 5 to 14 the amounts, 15 to 24 the codes. A wrong code on the third line (n = 2)
      // returns 17. Adding a field to the form shifts these numbers.
      return 15 + n;
    }
    putarray(entry_form, "vldesc", n + 1, description.c_str(), 0);
    char* end = nullptr;
    const double value = std::strtod(screen.amounts[n], &end);
    // A blank amount beside a valid code counts as 0; text that does not start with a number is
    // refused.
    if (end == screen.amounts[n] && !blank(screen.amounts[n])) {
      fpopmsg("invalid_amount", 0);
      return 5 + n;
    }
    // Each line is rounded before it is added, so the sum is that of the stored amounts.
    row.amounts[n] = vemoround(value, ledger.decimals, 0);
    vl_set_text(row.codes[n], 0, sizeof row.codes[n], code);
    vl_set_text(row.descriptions[n], 0, sizeof row.descriptions[n], description);
    sum += row.amounts[n];
  }
  // Compared at the amounts' decimals: a sum that differs only below them agrees.
  if (vemoround(sum, ledger.decimals, 0) != vemoround(amount, ledger.decimals, 0)) {
    char text[40];
    std::snprintf(text, sizeof text, "%20.*f", ledger.decimals, sum);
    fpopmsg("total_err", text, 0);
    return 2;
  }
  // Date, analysis codes, period and year reach the row after all checks have passed. Lines may
  // already have been changed by a refused attempt, which does no harm to the table: the row is
  // written on a result of 0, and each new check goes through all ten lines again.
  vl_set_text(row.vote_date, 0, sizeof row.vote_date, screen.date);
  for (int k = 0; k < 3; ++k) vl_set_text(row.analysis[k], 0, sizeof row.analysis[k], screen.analysis[k]);
  char number[16];
  std::snprintf(number, sizeof number, "%02d", period.period);
  vl_set_text(row.period, 0, sizeof row.period, number);
  vl_set_text(row.year, 0, sizeof row.year, period.year);
  return 0;
}

// The form's input until the entry is saved (9) or abandoned (1).
int vote_entry_form(int handle, vlbatch_rec& row, const vote_entry_ledger& ledger, double amount) {
  vote_entry_screen screen = vote_entry_screen_of(row, ledger.decimals);
  char amount_format[24];
  // With two decimals the amount fields get the format "N20.2".
  std::snprintf(amount_format, sizeof amount_format, "N20.%d", ledger.decimals);
  openform(entry_form);
  vote_entry_show(screen, row, ledger.codes);
  int start = 1;
  for (;;) {
    // The arguments are rebuilt for each round and tie the fields to the buffers of screen, so
    // typed values survive a refusal. Their order sets the field numbers used by vote_entry_check
    // and by the lookup below.
    std::vector<screen_detail::Arg> args = screen_detail::arg_list("vldate", 1, screen.date, "D8");
    const char* analysis_names[3] = {"analysis1", "analysis2", "analysis3"};
    for (int k = 0; k < 3; ++k)
      for (const auto& a : screen_detail::arg_list(analysis_names[k], 1, screen.analysis[k], "S10")) args.push_back(a);
    for (int n = 0; n < vote_lines; ++n)
      for (const auto& a : screen_detail::arg_list("vlamt", n + 1, screen.amounts[n], static_cast<const char*>(amount_format)))
        args.push_back(a);
    for (int n = 0; n < vote_lines; ++n)
      for (const auto& a : screen_detail::arg_list("vlcode", n + 1, screen.codes[n], "S16")) args.push_back(a);
    args.push_back(screen_detail::to_arg(nullptr));
    fkeys(fmsg("F129", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GET", __FILE__, __LINE__);
    getarray_list(entry_form, 1, start, args);
    setkeys(0);
    const int key = *Getfnkey();
    const int field = *Getfieldnum();
    if (key == fkey::abandon) {
      closform(entry_form);
      return fkey::abandon;
    }
    if (key == fkey::lookup) {
      // Fields 15 to 24 are the vote codes, so field 17 is screen.codes[2]. Lookup on another
      // field gives a message.
      if (field >= 15 && field <= 24) {
        char code[32];
        std::snprintf(code, sizeof code, "%-15.15s", screen.codes[field - 15]);
        if (short_code_browse(ledger.codes, code) == fkey::accept)
          std::snprintf(screen.codes[field - 15], sizeof screen.codes[0], "%.12s", trimmed_right(code).c_str());
        vote_entry_show(screen, row, ledger.codes);
      } else {
        fpopmsg("no_browse_on_field", 0);
      }
      // Input goes on at the field where lookup was pressed, or at the first one if no field is
      // known.
      start = field > 0 ? field : 1;
      continue;
    }
    if (key != fkey::accept) continue;
    start = vote_entry_check(screen, row, ledger, amount);
    if (start == 0) {
      // Rewrites the row that this handle last read under lock, so no other read on the handle may
      // come between. The short-code lookups use a handle of their own. A failed save is reported
      // as abandoned, which makes vl_vote_entry remove a row it had just created.
      const bool saved = ARewrite(handle, &row, sizeof row, 0) >= 0;
      if (!saved) vl_message("vote_entry_not_saved", trimmed_right(std::string(row.key, sizeof row.key - 1)).c_str());
      closform(entry_form);
      return saved ? fkey::accept : fkey::abandon;
    }
  }
}

}  // namespace

void vl_vote_entry_item(const vl_cash_item& item) { loaded_item = item; }

// Returns fkey::accept when the entry is saved or the bank needs none, so the caller can carry on
// in both cases, and fkey::abandon otherwise.
int vl_vote_entry(const char* ledger_type, const char* reference, const char* default_code, const char* bank,
                  double amount) {
  ScopedApp context("vl", "vote_entry");
  if (!vote_entry_applies(bank)) return fkey::accept;
  std::string default_vote = trimmed_right(default_code ? default_code : "");
  // The caller's code comes first; VLDEFAULT, cut to 10 characters, fills in when it is empty.
  if (default_vote.empty() && SysKeyExists("VLDEFAULT")) default_vote = vote_entry_key_text("VLDEFAULT").substr(0, 10);
  const int handle = vl_batch_table_open(vote_entry_nl_directory(), 2, true);
  if (handle < 0) {
    vl_message("no_vote_file");
    return fkey::abandon;
  }
  vote_entry_ledger ledger = vote_entry_ledger_open();
  const char* type = ledger_type ? ledger_type : "";
  char key[121];
  vote_entry_key(key, type, reference);
  vlbatch_rec row{};
  int status = vote_entry_read_locked(handle, key, row);
  const bool created = status == dbstatus::missing;
  if (created) {
    vote_entry_new_row(row, type, reference ? reference : "", default_vote);
    // The new row is written first and then read back with a lock, so that the form can rewrite it
    // just like an entry that was there before.
    status = AWrite(handle, &row, sizeof row, 0) >= 0 ? vote_entry_read_locked(handle, key, row) : dbstatus::error;
  }
  int result = fkey::abandon;
  if (status >= 0) {
    // Set before the form so that it is saved with the lines; vl_vote_check matches on this value.
    // A row whose form was never accepted still has 0 here.
    row.item_amount = amount;
    result = vote_entry_form(handle, row, ledger, amount);
    // An abandoned new entry is read again to make it the current row, then erased. An entry that
    // existed before is left with its old contents.
    if (result != fkey::accept && created && ARead(handle, readmode::exact, key, 1, 1, &row, sizeof row) >= 0 &&
        AErase(handle) < 0)
      vl_message("no_vote_file");
  } else {
    // Held past the wait, or a table that failed: nothing is entered, and
    // the operator is told why.
    vl_message("vote_entry_unread", trimmed_right(key).c_str(), std::to_string(status).c_str());
  }
  dbi_unlock(handle, 0);
  if (ledger.codes >= 0) dbi_close(ledger.codes, 0);
  dbi_close(handle, 0);
  return result;
}

// Returns 0, with the last function key set to 0 as well, when the document has no usable entry. A
// matching entry returns the function key as it stands, and 4 means that no comparison was made.
int vl_vote_check(const char* ledger_type, const char* bank, const char* reference, double amount) {
  ScopedApp context("vl", "vote_entry");
  // A bank without a vote account needs no entry, so one left from an earlier choice of bank is
  // removed.
  if (!vote_entry_applies(bank)) {
    vl_vote_delete(ledger_type, reference, bank);
    return 4;
  }
  const int handle = vl_batch_table_open(vote_entry_nl_directory(), 0, false);
  if (handle < 0) {
    vl_message("no_vote_file");
    return 4;
  }
  char key[121];
  vote_entry_key(key, ledger_type, reference);
  vlbatch_rec row{};
  const int status = ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row);
  dbi_close(handle, 0);
  // The amounts must be exactly equal: an item changed from 100.00 to 120.00 after its entry
  // counts as having none until the entry is accepted again.
  if (status >= 0 && row.item_amount == amount) return *Getfnkey();
  // An entry that cannot be read is not taken for one that is missing.
  if (status < 0 && !dbstatus::no_row(status)) {
    vl_message("vote_entry_not_checked", trimmed_right(key).c_str(), std::to_string(status).c_str());
    *Getfnkey() = 0;
    return 0;
  }
  const std::string type = ledger_type ? std::string(ledger_type).substr(0, 2) : "";
  const std::string text = reference ? reference : "";
  const bool customer = type == "SR" || type == "SP", supplier = type == "PP";
  // The account number starts at position 6 of a customer or supplier reference and at 14 of the
  // others, 8 characters at most. For type "SR", "000123C0000001" gives "C0000001"; a reference
  // too short for a number gives an empty one.
  const std::string number = text.size() > (customer || supplier ? 6u : 14u)
                                 ? text.substr(customer || supplier ? 6 : 14, 8) : "";
  char label[40];
  const char* format = customer ? "Customer No %8.8s" : supplier ? "Supplier No %8.8s"
                       : type == "CR" ? "Payer No %8.8s" : "Payee No %8.8s";
  std::snprintf(label, sizeof label, format, number.c_str());
  vl_message("no_vote_entry", label);
  *Getfnkey() = 0;
  return 0;
}

// The bank is left unnamed and unused because vl_vote_check calls this just when the bank has no
// vote account; a test on it here would keep such entries from being removed.
void vl_vote_delete(const char* ledger_type, const char* reference, const char*) {
  ScopedApp context("vl", "vote_entry");
  if (!SysKeyExists("VL_INSTAL") || vote_entry_key_text("VL_INSTAL") == "NO") return;
  char key[121];
  vote_entry_key(key, ledger_type, reference);
  const int handle = vl_batch_table_open(vote_entry_nl_directory(), 2, false);
  // No table holds no entry; one that cannot be opened may still hold it.
  if (handle < 0) {
    if (!dbstatus::no_row(handle)) vl_message("vote_entry_not_deleted", trimmed_right(key).c_str());
    return;
  }
  vlbatch_rec row{};
  // An entry that stays (held by another user, a failing table) is told:
  // the caller's document goes without it.
  const int status = vote_entry_read_locked(handle, key, row);
  // A row that was read must also be erased, while a missing row counts as done without a message.
  if (status >= 0 ? AErase(handle) < 0 : !dbstatus::no_row(status))
    vl_message("vote_entry_not_deleted", trimmed_right(key).c_str());
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}
