// The letter audit, remittance batch, charge and order header holders, and
// the look-up windows over letters and charges.
#include "src/cheques/letters/letter_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/held_table.h"
#include "src/cheques/key_rows.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/table_keeper.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Describes the letter audit and remittance batch tables to the dictionary, keeps table handles
// open between calls, and builds row reads and pick lists on them. The cash-management setting
// chooses between two tables of the same layout in different directories. A caller opens a table
// through its handle function with action 1; the read, next and position functions then fetch that
// handle with action 0 and do not open anything themselves. The order header check and the two
// browse windows use a holder or session of their own for the length of the call.
std::vector<dictionary::ColumnDef> letter_audit_columns() {
  // Two record fields are each split into two columns: letter_status into 10 characters of number
  // and 2 of status, and cust_invoice into 8 of customer and 11 of invoice. The account and amount
  // arrays have no column here.
  return {{"letter_no", 1, offsetof(letter_audit_rec, letter_status), 10},
          {"status", 1, offsetof(letter_audit_rec, letter_status) + 10, 2},
          {"customer", 1, offsetof(letter_audit_rec, cust_invoice), 8},
          {"invoice_no", 1, offsetof(letter_audit_rec, cust_invoice) + 8, 11},
          {"document", 1, offsetof(letter_audit_rec, document), 11},
          {"invoice_date", 1, offsetof(letter_audit_rec, invoice_date), 9},
          {"due_date", 1, offsetof(letter_audit_rec, due_date), 9},
          {"bank_code", 1, offsetof(letter_audit_rec, bank_code), 4},
          {"period_code", 1, offsetof(letter_audit_rec, period_code), 11}};
}
// The two key columns lie side by side from offset 0, so together they cover the 12 bytes of
// letter_status, from which next_letter_audit builds its key.
std::vector<dictionary::KeyDef> letter_audit_keys() { return {{"letaud_key", {"letter_no", "status"}, true}}; }

// Both audit registrations take their columns and keys from the same functions, so a change to the
// record layout reaches both tables. This one has a file number of its own, while the sales ledger
// one passes -1.
const dictionary::Registration cmletaud_definition({cm_letter_audit_file, "cm_letter_audit", "cmletaud.m",
                                                    "CMFILESDD", "Payment Letter Postings", 'S',
                                                    sizeof(letter_audit_rec), letter_audit_columns(),
                                                    letter_audit_keys(), {}});
const dictionary::Registration slletaud_definition({-1, "sl_letter_audit", "slletaud.m", "SLFILESDD",
                                                    "Payment Letter Postings", 'S', sizeof(letter_audit_rec),
                                                    letter_audit_columns(), letter_audit_keys(), {}});

std::vector<dictionary::ColumnDef> remit_batch_columns() { return {{"batch", 1, 0, 34}}; }
const dictionary::Registration cmbat_definition({cm_remit_batch_file, "cm_remit_batch", "cmbat.m", "CMFILESDD",
                                                 "Remittance Batches", 'S', sizeof(remit_batch_rec),
                                                 remit_batch_columns(), {{"cmbat_key", {"batch"}, true}}, {}});
const dictionary::Registration slrem_definition({-1, "sl_remit_batch", "slrem.m", "SLFILESDD",
                                                 "Remittance Batches", 'S', sizeof(remit_batch_rec),
                                                 remit_batch_columns(), {{"slrem_key", {"batch"}, true}}, {}});

// A holder that opens with the core open and leaves its result as the
// status code.
struct direct_holder {
  int handle = -1;
};
// The meaning of mode depends on the action: it is the open mode for action 1, the handle to adopt
// for action 4, and is ignored otherwise. Any other action, such as the 0 used by the readers,
// returns the current handle, which is -1 while closed.
int direct_holder_action(direct_holder& holder, int action, int mode, const char* directory, const char* table) {
  switch (action) {
    case 1: {
      // An open table is returned as it is, so a second open with another mode changes nothing and
      // leaves the status code alone.
      if (holder.handle >= 0) return holder.handle;
      char path[512];
      evalpath(path, directory, table);
      holder.handle = dbi_open(path, mode, 1, 1);
      *Geterrcode() = holder.handle;
      // The status code takes the raw result first; after this line the holder has only -1 and the
      // reason for a failed open would be lost.
      if (holder.handle < 0) holder.handle = -1;
      return holder.handle;
    }
    case 2:
      // Closing twice does no harm, since the handle is set to -1 and the next close skips
      // dbi_close.
      if (holder.handle >= 0) dbi_close(holder.handle, 0);
      holder.handle = -1;
      return -1;
    case 4:
      // Adopting replaces the held handle without closing it, so a table still open here must be
      // closed first if nobody else holds its handle.
      holder.handle = mode;
      return holder.handle;
    default:
      return holder.handle;
  }
}

bool letter_tables_cash() { return UsingDA0417() != 0; }

// Called for a browse column with the raw row buffer, which must therefore hold a letter_rec; text
// needs room for BROWSE_TEXT_SIZE characters.
void letter_status_column(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", letter_status_text(reinterpret_cast<letter_rec*>(row)->status[0]));
}

}  // namespace

// The one static holder is shared by all callers, so a close by one closes the table for the
// others. The table choice matters only on opening: if the setting changes while the table is
// open, the old one stays in use until it is closed.
int letter_audit_handle(int action, int mode) {
  static direct_holder holder;
  const bool cash = letter_tables_cash();
  return direct_holder_action(holder, action, mode, cash ? cm_files_dir() : SLFilesDir(),
                              cash ? "cmletaud.m" : "slletaud.m");
}

int remit_batch_handle(int action, int mode) {
  static direct_holder holder;
  const bool cash = letter_tables_cash();
  return direct_holder_action(holder, action, mode, cash ? cm_files_dir() : SLFilesDir(),
                              cash ? "cmbat.m" : "slrem.m");
}

// The directory is handed over as a function and not as a value, so creating the static keeper
// does not itself look it up.
int charge_handle(int action, int mode) {
  static TableKeeper keeper{cm_files_dir, "cmcharge.m"};
  return table_keeper(keeper, action, mode);
}

int letters_ophead_handle(int action, int mode) {
  static TableKeeper keeper{OPFilesDir, "ophead.m"};
  return table_keeper(keeper, action, mode);
}

// Expects the table to be open already, because action 0 passes on -1 while it is closed.
int read_letter_audit(const char* key, int key_no, int lock, letter_audit_rec* row) {
  return key_row_read(letter_audit_handle(0, 0), key, key_no, lock, row, sizeof *row);
}

// Moves on from the key that the row itself holds, so the row must still carry the key of the last
// read. Up to 11 characters are copied, leaving the last of the 12 bytes for the terminator.
int next_letter_audit(int lock, letter_audit_rec* row) {
  char key[sizeof row->letter_status];
  std::snprintf(key, sizeof key, "%.11s", row->letter_status);
  return key_row_next(letter_audit_handle(0, 0), key, 1, lock, row, sizeof *row);
}

int position_letter_audit(const char* key, int key_no) {
  return key_row_position(letter_audit_handle(0, 0), key, key_no);
}

// Keeps the 12 key bytes and zeroes the other 301 of the 313, so that a row can be filled afresh
// under the same key.
void clear_letter_audit(letter_audit_rec* row) {
  std::memset(reinterpret_cast<char*>(row) + offsetof(letter_audit_rec, cust_invoice), 0,
              sizeof *row - offsetof(letter_audit_rec, cust_invoice));
}

int read_remit_batch(const char* key, int lock, remit_batch_rec* row) {
  return key_row_read(remit_batch_handle(0, 0), key, 1, lock, row, sizeof *row);
}

int next_remit_batch(int lock, remit_batch_rec* row) {
  char key[sizeof row->key];
  // As with the audit rows, the row's own key is the starting point: 33 characters and a
  // terminator fill its 34 bytes.
  std::snprintf(key, sizeof key, "%.33s", row->key);
  return key_row_next(remit_batch_handle(0, 0), key, 1, lock, row, sizeof *row);
}

int position_remit_batch(const char* key) { return key_row_position(remit_batch_handle(0, 0), key, 1); }

int read_charge(const char* code, int lock, charge_rec* row) {
  char key[4];
  // Pads or cuts to exactly two characters, so a code of "A" is looked up as "A" and a blank.
  std::snprintf(key, sizeof key, "%-2.2s", code);
  return key_row_read(charge_handle(0, 0), key, 1, lock, row, sizeof *row);
}

bool read_order_header(const char* order_no) {
  held_table<letters_ophead_handle, 0> headers;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  // Every status other than ok gives false, so a failed read looks the same to the caller as an
  // order that is not there.
  return ARead(headers.handle(), readmode::exact, key, 1, lockflag::none, &header, sizeof header) == dbstatus::ok;
}

// The columns point into the local row, which has to outlive the browse call. The caller's row is
// written only after the accept key, so leaving the window in another way keeps its old contents.
int letter_browse(const char* start_key, letter_rec* row) {
  letters_session letters;
  letter_rec shown{};
  const std::string number = fmsg("letter_no", 0), customer = fmsg("customer_inv", 0),
                    reference = fmsg("reference", 0), status = fmsg("status", 0), days = fmsg("discount", 0),
                    date = fmsg("date", 0), due = fmsg("due_date", 0);
  BrFormat(1, number.c_str(), 'S', 11, 0, shown.letter_no, 0);
  BrFormat(2, customer.c_str(), 'S', 19, 0, shown.cust_invoice, 0);
  BrFormat(3, reference.c_str(), 'S', 11, 0, shown.document, 0);
  // This column has no field of its own; letter_status_column, set on the next line, turns the
  // status character into text.
  BrFormat(4, status.c_str(), 'S', 20, 0, nullptr, 0);
  brfmtfld(4, letter_status_column);
  BrFormat(5, days.c_str(), 'S', 1, 0, shown.days_ind, 0);
  BrFormat(6, date.c_str(), 'D', 9, 0, shown.invoice_date, 0);
  BrFormat(7, due.c_str(), 'D', 9, 0, shown.due_date, 0);
  BrTitle(fmsg("choose_letter", 0));
  char key[121] = {};
  // A null start key is treated as an empty one.
  std::snprintf(key, sizeof key, "%s", start_key ? start_key : "");
  // The first argument is the number of columns formatted above, so it changes together with them.
  browse(7, letters.handle(), key, 12, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return 1;
}

int charge_browse(char* code) {
  held_table<charge_handle, 0> charges;
  charge_rec shown{};
  const std::string heading = fmsg("charge_code", 0), description = fmsg("description", 0);
  BrFormat(1, heading.c_str(), 'S', 2, 0, shown.code, 0);
  BrFormat(2, description.c_str(), 'S', 20, 0, shown.description, 0);
  char key[121] = {};
  // The code passed in doubles as the starting key, padded to two characters.
  std::snprintf(key, sizeof key, "%-2.2s", code);
  browse(2, charges.handle(), key, 3, 1, reinterpret_cast<char*>(&shown), sizeof shown);
  if (*Getfnkey() != fkey::accept) return 0;
  // Writes two characters and a terminator, so the caller's buffer needs at least three bytes. It
  // is left untouched unless the window was accepted.
  std::snprintf(code, 3, "%.2s", shown.code);
  return 1;
}

namespace {
// Provided to the sales ledger: the letter audit table.
[[maybe_unused]] const bool letter_audit_handle_provided_to_salesledger =
    salesledger_upper_calls().letter_audit_handle.provide(letter_audit_handle);
}  // namespace
