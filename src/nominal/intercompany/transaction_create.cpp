// Inter-company transaction creation.
#include "src/nominal/intercompany/transaction_create.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/intercompany/transaction_numbers.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/nominal/upper_calls.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/nominal/journals/journal_project_codes.h"

namespace {

// Turns an inter-company journal into a transaction: an audit header, a journal header with its
// lines, and the new number noted on the journal's page 0. ie_transaction_create opens the tables,
// reads page 0 under lock into a transfer_run, then does all writing inside one TransactionScope.
// The audit header comes first because it draws the number the other rows carry. Status 'C' copies
// header and lines from the preceding transaction, other statuses build them from the journal's
// pages. ie_journal_set_period stands apart and changes the period of a journal's pages in a scope
// of its own.
constexpr int transfer_read_instance = 1;
constexpr int transfer_write_instance = 2;
// The value 3 occurs three times without a clash, since an instance counts per table: here
// iecmtab, below nljrn and cegtext.
constexpr int transfer_type_instance = 3;
constexpr int transfer_journal_plain_instance = 3;
constexpr int transfer_journal_lock_instance = 4;
constexpr int transfer_text_instance = 3;

// Trailing blanks are dropped, so a blank-filled field comes out empty and the callers can test it
// with empty().
std::string transfer_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// The size is taken from the array type, so N - 1 characters and a NUL are the most that is
// stored: "ABCDE" put into a char[4] gives "ABC". Bytes behind the NUL keep their old content,
// which is why rows are zeroed before they are filled.
template <std::size_t N>
void transfer_put(char (&field)[N], const std::string& value) {
  std::snprintf(field, N, "%.*s", static_cast<int>(N - 1), value.c_str());  // cut to the field
}
// For record fields as source: the width bounds how much is read, whatever follows the field in
// the record.
template <std::size_t N>
void transfer_put(char (&field)[N], const char* value, std::size_t width) {
  transfer_put(field, field_text(value, width));
}

// A failure told to the operator, or to the system log when nobody answers.
void transfer_show(const char* message, const std::vector<const char*>& texts) {
  const char* text = texts.empty() ? "" : texts[0];
  if (run_attended())
    fpopmsg(message, text, 0);
  else
    syslog_entry(fmsg(message, text, 0), nullptr);
}

// Met while the transaction is open, a message waits for its end: the
// operator's key would otherwise keep the journal's rows locked.
void transfer_tell(const char* message, const std::string& text) {
  tell_after_transaction_list(message, {text}, transfer_show);
}

// The key is the 10-character journal number, then for later pages a '/' and the page number:
// "J000000012/003" gives 3. Page 0 has blanks there and no '/', so it gives 0.
int transfer_page_number(const nljrn_rec& page) { return page.key[10] == '/' ? std::atoi(page.key + 11) : 0; }

// A line whose account holds this text counts as deleted. It is trimmed because it is compared
// with a trimmed account.
std::string transfer_delete_text() { return trimmed_right(fmsg("delete", 0)); }

// A new row; a duplicate key takes a new key from renew and tries again,
// any other failure ends the attempt (false). The transaction header is
// written with its extension columns.
template <typename Renew>
bool transfer_write_new(int file, const void* row, Renew renew) {
  for (;;) {
    if (file == ieauhdr_file) FXSelect(file, -1);
    if (FileWrite(file, transfer_write_instance, row, 1)) return true;
    // The same row pointer is written again, so renew has to change the row in place. The loop has
    // no bound of its own; it ends when a write succeeds, fails for another reason, or renew
    // returns false.
    if (*Geterrcode() != dbstatus::duplicate || !renew()) return false;
  }
}

// The journal as the transaction sees it: its inter-company details on
// page 0, the new transaction and its tables.
struct transfer_run {
  std::string journal;  // 10 characters
  // Read under the lock at the start and rewritten at the end, so changes made here in between
  // reach the journal.
  nljrn_rec first{};
  nljrn_ext_rec first_ext{};
  ieauhdr_rec header{};
  int journal_handle = -1;
  int header_file = iegljhd_file;
  int line_file = iegljdt_file;
  char status() const { return first_ext.ie_status[0]; }
  std::string clearing() const { return transfer_text(first_ext.iec_co, 3); }
  std::string phantom() const { return transfer_text(first_ext.approver, 10); }
};

// The number of the chain's first transaction: the journal's, or for a
// source journal without one the new number.
std::string transfer_first_number(const transfer_run& run) {
  // For a source journal the result depends on header.trans_seqno, so it is right only after the
  // number is drawn and has to be asked again whenever that number changes.
  const std::string own = transfer_text(run.first_ext.orig_trans_seqno, 10);
  return own.empty() && run.status() == 'S' ? std::string(run.header.trans_seqno) : own;
}

// Fills run.header and writes it. The transaction type is looked up before a number is drawn, so a
// missing type uses up no number. False leaves the telling of the general error to the caller.
bool ie_write_audit_header(transfer_run& run) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const char* type_table = UsingDA0582() ? "ie_glp_header" : "ie_glj_header";
  char type[4] = "";
  if (!ie_trans_type_of(type_table, type)) {
    transfer_tell("cant_find_tran_type", type_table);
    return false;
  }
  const nljrn_ext_rec& ext = run.first_ext;
  ieauhdr_rec& h = run.header;
  // Cleared before the number goes in; clearing later would wipe it. A status other than the three
  // below leaves the current source, destination and reference companies empty.
  h = ieauhdr_rec{};
  if (!ie_next_trans_seqno(h.trans_seqno)) return false;
  transfer_put(h.trans_type, type);
  transfer_put(h.trans_key, run.journal);
  transfer_put(h.orig_create_date, Getsysdate(), 8);
  const std::string source = transfer_text(ext.orig_source_co, 3);
  const std::string target = transfer_text(ext.orig_target_co, 3);
  const std::string clearing = run.clearing();
  transfer_put(h.orig_source_co, source);
  // Example with source A, target B and clearing company H: 'S' goes from A to H with reference B,
  // 'C' from H to B with reference B, 'T' from B to H with reference A. Without H, 'S' goes
  // straight to B with no reference, and 'T' takes its destination from the first three characters
  // of the approver field.
  if (run.status() == 'S') {
    transfer_put(h.curr_source_co, source);
    transfer_put(h.final_dest_co, clearing.empty() ? target : clearing);
    transfer_put(h.iec_ref_co, clearing.empty() ? "" : target);
  } else if (run.status() == 'C') {
    transfer_put(h.curr_source_co, clearing);
    transfer_put(h.final_dest_co, target);
    transfer_put(h.iec_ref_co, target);
  } else if (run.status() == 'T') {
    transfer_put(h.curr_source_co, target);
    transfer_put(h.iec_ref_co, source);
    transfer_put(h.final_dest_co, clearing.empty() ? run.phantom().substr(0, 3) : clearing);
  }
  transfer_put(h.mapping_co, ext.mapping_co, 3);
  transfer_put(h.period_map, ext.period_map, 2);
  transfer_put(h.account_map, ext.account_map, 4);
  transfer_put(h.short_name, ext.short_name, 3);
  transfer_put(h.expense_map, ext.expense_map, 4);
  transfer_put(h.mapped_indicator, "N");
  h.trans_status = 'M';
  h.route_status = 'S';
  transfer_put(h.trans_type_2, type);
  transfer_put(h.create_date, Getsysdate(), 8);
  transfer_put(h.orig_trans_seqno, transfer_first_number(run));
  // On a duplicate number the row gets a new one, and the chain's first number is worked out again
  // with it, since for a source journal without an earlier number both are the same.
  return transfer_write_new(ieauhdr_file, &h, [&run] {
    ieauhdr_rec& again = run.header;
    if (!ie_next_trans_seqno(again.trans_seqno)) return false;
    transfer_put(again.orig_trans_seqno, transfer_first_number(run));
    return true;
  });
}

// The five text lines of a note row, when the row is there.
bool transfer_note(const std::string& key, char (*texts)[61]) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
  cegtext_rec note{};
  if (!file_row_or_stop(FileRead(cegtext_file, transfer_text_instance, "D", 1, read_key, 0, &note, 0), "cegtext.m"))
    return false;
  // texts is only a pointer, so its size is not checked: the caller's array must be as large as
  // note.text. Without a note row it is left untouched.
  std::memcpy(texts, note.text, sizeof note.text);
  return true;
}

// Builds the journal header from page 0 and the number already in run.header, so
// ie_write_audit_header must have succeeded before.
bool ie_write_gl_header(const transfer_run& run) {
  const nljrn_rec& page = run.first;
  const nljrn_ext_rec& ext = run.first_ext;
  const char status = run.status();
  iegljhd_rec row{};
  transfer_put(row.trans_seqno, run.header.trans_seqno);
  transfer_put(row.journal, run.header.trans_key);
  transfer_put(row.phantom_ind, ext.approval_ind, 1);
  const bool clearing = !run.clearing().empty();
  // The route kind follows from clearing company and status: with a clearing company "C" for 'S'
  // and "R" otherwise; without one "P" when the approver field is filled and the status is not
  // 'S', else "T". Approval days go along only on the "C" route.
  if (clearing) {
    transfer_put(row.route_kind, status == 'S' ? "C" : "R");
    row.approval_days = status == 'S' ? ext.approval_days : 0;
  } else {
    transfer_put(row.route_kind, !run.phantom().empty() && status != 'S' ? "P" : "T");
  }
  const std::string short_name = transfer_text(ext.short_name, 3);
  const std::string target_short_name = transfer_text(ext.target_tsn, 3);
  transfer_put(row.short_name, short_name);
  transfer_put(row.target_short_name, target_short_name.empty() ? short_name : target_short_name);
  transfer_put(row.target_co, ext.orig_target_co, 3);
  transfer_put(row.clearing_co, ext.iec_co, 3);
  // This field is padded with blanks instead of ended by a NUL. The three appended blanks make
  // sure there are enough characters to copy even when the company code is short or empty.
  std::memcpy(row.source_co, field_text(ext.orig_source_co, 3).append(3, ' ').data(), sizeof row.source_co);
  const std::string original = transfer_text(ext.original_journal, 10);
  // A source journal that names no original is its own original; for other statuses the field
  // stays empty.
  transfer_put(row.original_journal, original.empty() && status == 'S' ? run.journal : original);
  transfer_put(row.description, page.description, 20);
  transfer_put(row.marker, field_text(page.header_50, 3) == "COM" ? "COM" : "");
  transfer_put(row.year_indicator, page.journal_code, 1);
  transfer_put(row.year, SysKeyValue("NLYEAR", "10"), 4);
  transfer_put(row.base_currency, SysKeyValue("NLBASECURR", "10"), 3);
  const std::string current_period = field_text(SysKeyValue("NLPERIOD", "10"), 2);
  // The journal's own period sits at offset 4 of header_50. With "07" there and NLPERIOD at "09",
  // the row gets period 07 and current period 09; with blanks there, both are 09.
  const std::string own_period = transfer_text(page.header_50 + 4, 2);
  const std::string period = own_period.empty() ? current_period : own_period;
  transfer_put(row.period, period);
  transfer_put(row.blank_121, "");
  for (int i = 0; i < 3; ++i) transfer_put(row.codes[i], page.journal_codes[i], 10);
  transfer_put(row.journal_date, page.date, 8);
  transfer_put(row.document_reference, page.trailer_text, 10);
  transfer_put(row.trailer_code, page.trailer_flag, 1);
  row.trailer_number = page.trailer_number;
  transfer_put(row.vat_register, ext.vat_register, 3);
  transfer_put(row.clearing_short_name, ext.iec_short_name, 3);
  transfer_put(row.current_period, current_period);
  transfer_put(row.period_again, period);
  transfer_put(row.phantom_co, run.phantom());
  const std::string first = transfer_first_number(run);
  // Padded with blanks to 10 characters like the source company, so an empty first number becomes
  // ten blanks.
  std::memcpy(row.first_trans_seqno, field_text(first.c_str(), 10).append(10, ' ').data(), sizeof row.first_trans_seqno);
  if (UsingDA0582() && UsingProject("DA0583")) {
    char key[64];
    // The note's key is 46 characters: "NL001 " (6), the journal number (10) and 30 blanks.
    std::snprintf(key, sizeof key, "%-6.6s%-10.10s%-30.30s", "NL001 ", run.journal.c_str(), "");
    transfer_note(key, row.texts);
  }
  // No renewal here: the number is already on the audit header, and a new one for this row alone
  // would part the two.
  if (!transfer_write_new(run.header_file, &row, [] { return false; })) {
    transfer_tell("ie_gljhead_exists", row.trans_seqno);
    return false;
  }
  return true;
}

// The line row of an entered line of a page.
iegljdt_rec transfer_line(const transfer_run& run, const nljrn_rec& page, const nljrn_ext_rec& ext,
                          const prjx_rec& codes, int slot) {
  const std::string base = transfer_text(SysKeyValue("NLBASECURR", "10"), 3);
  iegljdt_rec row{};
  transfer_put(row.journal, run.journal);
  transfer_put(row.nominal_code, page.line_account[slot], 16);
  row.amount = page.line_base_amount[slot];
  transfer_put(row.line_code, page.line_code[slot], 3);
  transfer_put(row.narrative, page.line_description[slot], 20);
  // A line without a currency is in the base currency; the account currency below is treated the
  // same way.
  const std::string currency = transfer_text(page.line_currency[slot], 3);
  transfer_put(row.currency, currency.empty() ? base : currency);
  transfer_put(row.currency_type, page.line_currency_type[slot], 2);
  transfer_put(row.line_type, page.line_code1[slot], 1);
  transfer_put(row.flag2, page.line_code3[slot], 1);
  row.currency_amount = page.line_amount[slot];
  row.rate = page.line_rate[slot];
  row.account_amount = page.line_second_value[slot];
  const std::string account_currency = transfer_text(page.line_attribute[slot], 3);
  transfer_put(row.account_currency, account_currency.empty() ? base : account_currency);
  // Without DA0582 the project, expense, text and analysis fields stay zeroed.
  if (!UsingDA0582()) return row;
  transfer_put(row.project, codes.project[slot], 20);
  transfer_put(row.expense_code, codes.expense[slot], 20);
  transfer_put(row.target_project, ext.target_project[slot], 20);
  const int page_number = transfer_page_number(page);
  if (UsingProject("DA0583")) transfer_note(journal_text_key(page.key, slot), row.texts);
  // Analysis rows count their lines from 1 on SQL tables too.
  const int position = page_number * nljrn_line_count() + slot + (nljrn_first_line() == 0 ? 1 : 0);
  // The position counts through the whole journal. With 10 lines a page, the fourth line of page 2
  // is 24 either way: 2 * 10 + 3 + 1 when slots start at 0, 2 * 10 + 4 when they start at 1.
  analysis_codes_read(analysis_key(run.journal.c_str(), std::string(page.key + 10, 4).c_str(), position),
                      row.analysis[0], row.analysis[1], row.analysis[2]);
  return row;
}

// Walks the journal from page 0 through ie_journal_next_page and writes a row for each line in
// use. The walk works on copies of page and extension, so run.first stays page 0 for the rewrite
// at the end.
bool ie_write_gl_details(const transfer_run& run) {
  const std::string deleted = transfer_delete_text();
  const bool project_rows = UsingDA0582() && SysKeyYes("PR_INSTAL", "10");
  nljrn_rec page = run.first;
  nljrn_ext_rec ext = run.first_ext;
  do {
    // Cleared for each page, so codes of the page before cannot carry over, and without project
    // rows the codes are empty.
    prjx_rec codes{};
    if (project_rows) nominal_upper_calls().journal_ext_ensure(page.key, transfer_page_number(page), &codes);
    for (int slot = nljrn_first_line(); slot < nljrn_first_line() + nljrn_line_count(); ++slot) {
      // Lines with an indicator set are left out, as are those without an account or marked
      // deleted.
      if (!blank(ext.ie_indicator[slot], 1)) continue;
      const std::string code = transfer_text(page.line_account[slot], 17);
      if (code.empty() || code == deleted) continue;
      iegljdt_rec row = transfer_line(run, page, ext, codes, slot);
      transfer_put(row.line_key, ie_next_line_key(run.header.trans_seqno));
      // A duplicate line key is answered with the next key under the same transaction number; the
      // rest of the row is kept.
      if (!transfer_write_new(run.line_file, &row, [&row, &run] {
            transfer_put(row.line_key, ie_next_line_key(run.header.trans_seqno));
            return true;
          }))
        return false;
    }
  } while (ie_journal_next_page(&page, &ext, run.journal_handle));
  // ie_journal_next_page returns 0 both at the journal's end and on a read error. Only the status
  // code tells them apart, so nothing may touch it between the loop and this test.
  return dbstatus::no_row(*Geterrcode());
}

// The journal header and lines of the transaction this journal came from,
// copied under the new number.
bool transfer_copy_from(const transfer_run& run) {
  const std::string from = field_text(run.first_ext.from_trans_seqno, 10);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", from.c_str());
  iegljhd_rec head{};
  if (!file_row_or_stop(FileRead(run.header_file, transfer_read_instance, "D", 1, key, 0, &head, 0),
                        "inter-company journal headers")) {
    transfer_tell("ie_gljhead_missing", from);
    return false;
  }
  // The copy keeps the old content except for the new number, this journal, route kind "T" and an
  // emptied blank_121.
  transfer_put(head.trans_seqno, run.header.trans_seqno);
  transfer_put(head.journal, run.header.trans_key);
  transfer_put(head.route_kind, "T");
  transfer_put(head.blank_121, "");
  if (!transfer_write_new(run.header_file, &head, [] { return false; })) {
    transfer_tell("ie_gljhead_exists", head.trans_seqno);
    return false;
  }
  // All lines are collected before the first copy is written, so that the inserts into the same
  // table cannot disturb the walk.
  std::vector<iegljdt_rec> lines;
  std::snprintf(key, sizeof key, "%-10.10s", from.c_str());
  iegljdt_rec line{};
  // Line keys begin with the 10-character transaction number, so the walk starts at that number
  // and stops at the first key that begins otherwise. No lines at all is not an error.
  for (bool found = file_row_or_stop(FileReadFrom(run.line_file, transfer_read_instance, 1, key, &line),
                                     "inter-company journal lines");
       found && std::strncmp(line.line_key, from.c_str(), 10) == 0;
       found = file_row_or_stop(FileRead(run.line_file, transfer_read_instance, "N", 1, key, 0, &line, 0),
                                "inter-company journal lines"))
    lines.push_back(line);
  for (iegljdt_rec& copy : lines) {
    transfer_put(copy.journal, run.header.trans_key, 10);
    transfer_put(copy.blank_49, "");
    transfer_put(copy.line_key, ie_next_line_key(run.header.trans_seqno));
    if (!transfer_write_new(run.line_file, &copy, [&copy, &run] {
          transfer_put(copy.line_key, ie_next_line_key(run.header.trans_seqno));
          return true;
        })) {
      transfer_tell("ie_update_error", run.journal);
      return false;
    }
  }
  return true;
}

// Page 0 read again under its lock, waited for while another user holds it.
int transfer_take_first(transfer_run& run, int handle) {
  char key[121];
  LockWait wait("journal " + run.journal);
  for (;;) {
    // The number padded with blanks to 14 characters is the key of page 0. It is built anew for
    // each attempt, as the key buffer is handed to the read.
    std::snprintf(key, sizeof key, "%-14.14s", run.journal.c_str());
    const int status = nljrn_AReadxD(handle, key, 1, &run.first, &run.first_ext);
    if (status != dbstatus::locked) return status;
    // Inside a caller's transaction nobody is asked to wait: its rows would
    // stay held as long as the message stood. Past the bound the journal is
    // told once the transaction has ended.
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("file_row_locked", "nljrn.m", run.journal.c_str(), 0);
    } else if (!wait.again()) {
      if (dbi_in_transaction()) tell_after_transaction("file_row_locked", "nljrn.m", run.journal.c_str(), 0);
      return status;
    }
  }
}

bool transfer_tables_open(const transfer_run& run) {
  // Each table is needed in two instances, so that reading an earlier transaction and writing the
  // new one keep separate positions.
  for (const int file : {ieauhdr_file, run.header_file, run.line_file})
    if (FileOpen(file, transfer_read_instance, 0) < 0 || FileOpen(file, transfer_write_instance, 0) < 0) return false;
  return true;
}

}  // namespace

// Looks the name up through key 2 of iecmtab, padded to 30 characters. Returns 1 with up to three
// characters and a NUL in out, which needs 4 bytes; returns 0 with out unchanged when there is no
// row.
int ie_trans_type_of(const char* table_name, char* out) {
  char key[121];
  std::snprintf(key, sizeof key, "%-30.30s", table_name ? table_name : "");
  iecmtab_rec row{};
  if (!file_row_or_stop(FileRead(iecmtab_file, transfer_type_instance, "D", 2, key, 0, &row, 0), "iecmtab.m"))
    return 0;
  std::snprintf(out, 4, "%.3s", row.trans_type);
  return 1;
}

// Moves page and ext on to the journal's next page and returns 1. On 0 both keep the last page,
// and the status code says whether the journal ended or a read failed.
int ie_journal_next_page(nljrn_rec* page, nljrn_ext_rec* ext, int journal_handle) {
  const int handle = journal_handle == -1 ? FileHandle(nljrn_file, transfer_journal_plain_instance) : journal_handle;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", page->key);
  const std::string journal(page->key, 10);
  nljrn_rec next{};
  nljrn_ext_rec next_ext{};
  // The handle is put on the page first: another read may have moved it.
  if (nljrn_AReadxD(handle, key, 0, &next, &next_ext) < 0 || nljrn_AReadxN(handle, key, 0, &next, &next_ext) < 0)
    return 0;
  // The next row may belong to another journal. That is reported as end of file, so the caller
  // sees the same status as at the end of the table.
  if (std::strncmp(next.key, journal.c_str(), 10) != 0) {
    *Geterrcode() = dbstatus::end_of_file;
    return 0;
  }
  *page = next;
  *ext = next_ext;
  return 1;
}

// Sets year indicator and period on every page of the journal. Returns 1 when all pages held them
// already, 0 when at least one was changed, and -1 on failure, which includes a journal without a
// page 0.
int ie_journal_set_period(const char* journal, char year_indicator, const char* period) {
  const int handle = FileHandle(nljrn_file, transfer_journal_lock_instance);
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", journal ? journal : "");
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", number);
  const std::string wanted = field_text(period ? period : "", 2);
  TransactionScope together;
  bool unchanged = true;
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  int status = nljrn_AReadxD(handle, key, 1, &page, &ext);
  if (status < 0) return -1;
  while (status >= 0 && std::strncmp(page.key, number, 10) == 0) {
    // One differing page is enough to clear the flag. The page is rewritten even when nothing
    // differs.
    if (page.journal_code[0] != year_indicator || field_text(page.header_50 + 4, 2) != wanted) unchanged = false;
    page.journal_code[0] = year_indicator;
    std::memcpy(page.header_50 + 4, wanted.data(), 2);
    if (nljrn_ARewritex(handle, &page, &ext) < 0) return -1;
    std::snprintf(key, sizeof key, "%.14s", page.key);
    status = nljrn_AReadxN(handle, key, 1, &page, &ext);
  }
  // The loop ends with a good status on reaching another journal, or with no row at the table's
  // end; any other negative status is a failed read.
  if (!dbstatus::no_row(status) && status < 0) return -1;
  (void)FileUnlock(nljrn_file, transfer_journal_lock_instance);
  if (!together.commit()) return -1;
  return unchanged ? 1 : 0;
}

// Returns 1 when the whole transaction is written and committed, else 0 with the reason told. A
// journal_handle of -1 means own handles; otherwise the caller's handle serves for reading,
// locking and rewriting.
int ie_transaction_create(const char* journal, int journal_handle) {
  const ScopedApp system("nl", "system");
  transfer_run run;
  char number[11];
  std::snprintf(number, sizeof number, "%-10.10s", journal ? journal : "");
  run.journal = number;
  run.header_file = ie_journal_header_file();
  run.line_file = ie_journal_line_file();
  const bool own_handle = journal_handle == -1;
  run.journal_handle = own_handle ? FileHandle(nljrn_file, transfer_journal_plain_instance) : journal_handle;
  // With own handles the page walk and the lock on page 0 use separate instances; with a caller's
  // handle they share one, so the walk moves its position.
  const int lock_handle = own_handle ? FileHandle(nljrn_file, transfer_journal_lock_instance) : journal_handle;
  if (!transfer_tables_open(run)) {
    transfer_tell("ie_update_error", run.journal);
    return 0;
  }
  // The journal is taken before anything is written, so that no
  // transaction stays open while the operator waits for it.
  if (transfer_take_first(run, lock_handle) < 0) {
    transfer_tell("journal_access_err", run.journal);
    return 0;
  }
  TransactionScope together;
  ie_line_keys_restart();
  bool written = ie_write_audit_header(run);
  if (!written) transfer_tell("ie_update_error", run.journal);
  if (written && run.status() == 'C') {
    written = transfer_copy_from(run);
  } else if (written) {
    written = ie_write_gl_header(run);
    // ie_write_gl_header and transfer_copy_from tell their own errors, ie_write_gl_details does
    // not, so its failure is told here.
    if (written && !ie_write_gl_details(run)) {
      transfer_tell("ie_update_error", run.journal);
      written = false;
    }
  }
  if (written) {
    // The journal now points to its new transaction. A source journal also starts the chain: with
    // new number 0000000042, both fields hold 0000000042.
    transfer_put(run.first_ext.to_trans_seqno, run.header.trans_seqno);
    if (run.status() == 'S') transfer_put(run.first_ext.orig_trans_seqno, run.header.trans_seqno);
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14s", run.journal.c_str());
    nljrn_rec current{};
    nljrn_ext_rec current_ext{};
    // Page 0 is read again only to put the handle back on it and lock it before the rewrite. What
    // is written is run.first with the numbers just set, not the copy read here.
    written = nljrn_AReadxD(lock_handle, key, 1, &current, &current_ext) >= 0 &&
              nljrn_ARewritex(lock_handle, &run.first, &run.first_ext) >= 0;
    if (!written) transfer_tell("ie_update_error", run.journal);
  }
  if (!written) {
    together.fail("the inter-company transaction was not complete");
  } else if (!together.commit()) {
    transfer_tell("ie_update_error", run.journal);
    written = false;
  }
  // Only a lock taken through the own handle is released; a caller's handle is left to the caller.
  if (own_handle) (void)FileUnlock(nljrn_file, transfer_journal_lock_instance);
  return written ? 1 : 0;
}
