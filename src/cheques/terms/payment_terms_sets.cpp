// Named sets of payment terms: holder, the walk over one set and the tables'
// definitions.
#include "src/cheques/terms/payment_terms_sets.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/key_rows.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/table_keeper.h"

namespace {

// The key runs over set_key and then term_no, so reading on from a term gives the next one of the
// same set. The walks below depend on this order.
const dictionary::Registration slpayt_definition({
    payterms_sl_file, "sl_payment_terms", "slpayt.m", "SLFILESDD", "Payment Terms", 'S', sizeof(payterms_rec),
    {DICTIONARY_FIELD("set_key", 1, payterms_rec, set_key),
     DICTIONARY_FIELD_CHARS("term_no", 1, payterms_rec, term_no),
     DICTIONARY_FIELD("terms", 1, payterms_rec, terms),
     DICTIONARY_FIELD("percentage", 5, payterms_rec, percentage, 2),
     DICTIONARY_FIELD("description", 1, payterms_rec, description)},
    {{"slpayt_key", {"set_key", "term_no"}, true}},
    {}});

// The cash-management form of the sets: its key and the fields the
// instalments take.
const dictionary::Registration cmpayt_definition({
    payterms_cm_file, "cm_payment_terms", "cmpayt.m", "CMFILESDD", "Payment Terms", 'S', 69,
    {{"set_key", 1, 0, 14},
     {"term_no", 1, 14, 3},
     {"terms", 1, 18, 4},
     {"percentage", 5, 22, 8, 2},
     {"description", 1, 30, 22},
     {"amount", 5, 52, 8, 2},
     {"balance_ind", 1, 60, 2},
     {"payment_type", 1, 62, 5},
     {"status", 1, 67, 2}},
    {{"cmpayt_key", {"set_key", "term_no"}, true}},
    {}});

}  // namespace

// One keeper serves both forms of the table. The name is chosen only while no table is open, so an
// open handle keeps the table it was opened on and a change of the setting counts from the next
// opening.
int payterms_handle(int action, int mode) {
  static TableKeeper keeper{SLFilesDir, "slpayt.m"};
  if (keeper.handle < 0) {
    keeper.directory = UsingDA0417() ? cm_files_dir : SLFilesDir;
    keeper.table = UsingDA0417() ? "cmpayt.m" : "slpayt.m";
  }
  return table_keeper(keeper, action, mode);
}

// The row has the slpayt.m layout. With UsingDA0417() on, the same handle stands for cmpayt.m,
// whose rows are read as cm_payterms_rec.
int read_payterms(const char* key, int key_no, int lock, payterms_rec* row) {
  return key_row_read(payterms_handle(0, 0), key, key_no, lock, row, sizeof *row);
}

// The row is both the position and the result: its set and term number say where to go on from,
// and the next row replaces it. An empty term number stands before "001", so it starts a set.
int next_payterms(int lock, payterms_rec* row) {
  char key[payterms_set_key_length + 4];
  std::snprintf(key, sizeof key, "%.12s%.3s", row->set_key, row->term_no);
  return key_row_next(payterms_handle(0, 0), key, 1, lock, row, sizeof *row);
}

int position_payterms(const char* key, int key_no) { return key_row_position(payterms_handle(0, 0), key, key_no); }

void payterms_set_key(char* key, const char* method, const char* terms_class, const char* sales_type) {
  // Each part is padded with blanks so that the next starts at a fixed place: "LC", "NET30" and
  // "A" give "LCNET30   A ", twelve characters. The buffer needs one more for the terminator.
  std::snprintf(key, payterms_set_key_length + 1, "%-2.2s%-8.8s%-2.2s", method, terms_class, sales_type);
}

int next_payterms_sl(const char* set_key, int lock, payterms_rec* row) {
  // The set is compared only after a successful read. When the walk runs into another set, the row
  // already holds that set's data, so it must not be used after a 0.
  return next_payterms(lock, row) && std::memcmp(row->set_key, set_key, payterms_set_key_length) == 0;
}

int payterms_exists_sl(const char* set_key, int lock, payterms_rec* row) {
  *row = payterms_rec{};
  // The cleared term number places the search before the set's first term, which is left in the
  // row when there is one.
  std::memcpy(row->set_key, set_key, payterms_set_key_length);
  return next_payterms_sl(set_key, lock, row);
}

bool next_payterms_cm(const char* set_key, int lock, cm_payterms_rec* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.14s%.3s", row->set_key, row->term_no);
  // The positioning read goes into a separate row and takes no lock, so the caller's row keeps its
  // place if this step fails. On the first call of a walk the exact key is normally missing, which
  // is accepted.
  cm_payterms_rec here{};
  // Placed on the current term (or before the set's first); a table that
  // fails here gives no row, its status in the status code.
  if (const int placed = ARead(payterms_handle(0, 0), readmode::exact, key, 1, lockflag::none, &here, sizeof here);
      placed < 0 && !dbstatus::no_row(placed))
    return false;
  if (ARead(payterms_handle(0, 0), readmode::next, key, 1, lock, row, sizeof *row) != dbstatus::ok) return false;
  // A row of another set ends the walk with a good status behind it, which lets
  // set_read_to_its_end tell this from a failed read.
  return std::memcmp(row->set_key, set_key, cm_payterms_set_key_length) == 0;
}

bool PaymentTermsExist(const char* set_key, int lock, cm_payterms_rec* row) {
  char key[32] = {};
  // The set key is padded to its full fourteen characters, so a shorter text from the caller still
  // compares equal to the stored key.
  std::snprintf(key, sizeof key, "%-14.14s", set_key);
  *row = cm_payterms_rec{};
  std::memcpy(row->set_key, key, cm_payterms_set_key_length);
  return next_payterms_cm(key, lock, row);
}
