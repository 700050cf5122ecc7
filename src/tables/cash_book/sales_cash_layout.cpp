// Sales-ledger cash rows in their native and SQL layouts: the conversion,
// the extension tables each routine selects, the access routines and the
// table definitions.
#include "src/tables/cash_book/sales_cash_layout.h"

#include <cstring>
#include <initializer_list>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/cash_book/cash_history.h"
#include "src/tables/layout_access.h"
#include "src/tables/row_layouts.h"

namespace {

// Serves two tables of one row layout, the sales cash and the refund details, told apart by the
// slrefd flag. This function builds both definitions and derives the index name from the table
// name, "slcash" giving "slcash_key". An access routine with an extension record first selects the
// extension tables for its kind of access, then calls the shared layout function with the file
// number. Writes with flag 1 and rewrites pass their status on to with_history, which adds the
// history step and sets the final status.
dictionary::TableDefinition cash_table(int file, const char* name, const char* file_name, const char* description) {
  return {file,
          name,
          file_name,
          "SLFILESDD",
          description,
          'S',
          sizeof(slcash_rec),
          {{"cash_key", 1, offsetof(slcash_rec, common.key), 28},
           DICTIONARY_FIELD("currency", 1, slcash_rec, common.currency),
           DICTIONARY_FIELD("closing_text", 1, slcash_rec, tail.closing_text)},
          {{std::string(name) + "_key", {"cash_key"}, true}},
          {}};
}
const dictionary::Registration slcash_definition(cash_table(slcash_file, "slcash", "slcash.m", "Sales-ledger cash"));
const dictionary::Registration slrefd_definition(
    cash_table(slrefd_file, "slrefd", "slrefd.m", "Sales-ledger refund details"));

// Both offsets come from the same member name. tail.code lies at 1467 native and 909 SQL, 558
// bytes apart for the 31 entry texts of 18 bytes.
#define CASH_FIELD(kind, member, width, entries)                                                  \
  LayoutField {                                                                                   \
    LayoutField::kind, width, static_cast<int>(offsetof(slcash_rec, member)),                     \
        static_cast<int>(offsetof(slcash_sql_rec, member)), entries                               \
  }
// entry_texts and reserved have no entry: they are dropped on the way to SQL and come back
// cleared. Repeated fields count their entries, so entry_codes moves 31 times 2 bytes, from 1497
// native to 939 SQL. A new tail field needs an entry here to survive the conversion.
constexpr LayoutField sales_layout_cash_fields[] = {
    {LayoutField::bytes, sizeof(slcash_common), 0, 0, 1},
    CASH_FIELD(text, tail.code, 4, 1),
    CASH_FIELD(text, tail.text_8, 9, 1),
    CASH_FIELD(text, tail.text_2, 3, 1),
    CASH_FIELD(text, tail.text_4, 5, 1),
    CASH_FIELD(bytes, tail.flag, 1, 1),
    CASH_FIELD(bytes, tail.value, 8, 1),
    CASH_FIELD(bytes, tail.entry_codes, 2, 31),
    CASH_FIELD(bytes, tail.entry_amounts, 8, 31),
    CASH_FIELD(text, tail.closing_text, 17, 1),
};
#undef CASH_FIELD

// Used for slcash.m and slrefd.m alike; the file number passed beside it tells them apart.
const RecordKind sales_layout_cash{sizeof(slcash_rec), sizeof(slcash_sql_rec), slcash_x_size, slcash_map};

// The extension tables of slcash.m that a routine selects.
enum class Selection {
  reads_by_key_1,  // exact and next reads by key 1, rewrites: also 882 under DA0688
  reads_by_key,    // exact and next reads by a key number, writes with flag 1
  other,           // other reads, writes with flag 0: of the fixed four only 489
};

// Works out the extension tables for one access. An exact read of slcash.m by key 1 selects 489,
// 902, 990 and 1158, then 882 if DA0688 is installed. Selection::other leaves only 489 of these.
// 536 and 936 depend on their features alone, whatever the selection.
void select(Selection selection, int slrefd) {
  // The refund table has its own fixed pair, so the selection and the feature switches play no
  // part for it.
  if (slrefd) {
    for (int extension : {903, 991}) FXSelect(slrefd_file, extension);
    return;
  }
  FXSelect(slcash_file, 489);
  if (selection != Selection::other)
    for (int extension : {902, 990, 1158}) FXSelect(slcash_file, extension);
  if (selection == Selection::reads_by_key_1 && UsingDA0688()) FXSelect(slcash_file, 882);
  if (UsingDA0460()) FXSelect(slcash_file, 536);
  if (UsingDA0525()) FXSelect(slcash_file, 936);
}

int file_of(int slrefd) { return slrefd ? slrefd_file : slcash_file; }

int sales_cash_layout_read(Selection selection, int handle, int mode, char* key, int key_no, int lock, void* record, void* xstruct,
         int slrefd) {
  // Without an extension record nothing is selected and the earlier selection stays as it was.
  if (xstruct) select(selection, slrefd);
  return layout_read(sales_layout_cash, file_of(slrefd), handle, mode, key, key_no, lock, record, xstruct);
}

// The cash history follows a stored first row of slcash.m. The cash status
// stands unless the history failed: a cash row stored without its history
// is a failure, never reported as success.
int with_history(int status, const void* record, int slrefd) {
  // The cash row is already stored when this runs, as its status is the argument. A history
  // failure therefore changes the answer but does not take the cash row back. For rows other than
  // "/001", or without DA0848, the history call answers ok and the status stays.
  if (status >= 0 && !slrefd) {
    const int history = slcash_history_write(record);
    if (history < 0) status = history;
  }
  // The history step does table accesses of its own, which can change the status code, so the
  // final status is put back here. For example, a new history row begins with a read that finds
  // nothing, and that outcome must not remain as the result of a good cash write.
  return *Geterrcode() = status;
}

}  // namespace

// Also handed to the shared layout functions through sales_layout_cash.
void slcash_map(int direction, void* sql_row, void* native_row) {
  layout_map(sales_layout_cash_fields, direction, sql_row, sizeof(slcash_sql_rec), native_row, sizeof(slcash_rec));
}

int slcash_AReadD(int handle, char* key, int lock, void* record, void* xstruct, int slrefd) {
  return sales_cash_layout_read(Selection::reads_by_key_1, handle, readmode::exact, key, 1, lock, record, xstruct, slrefd);
}
int slcash_AReadN(int handle, char* key, int lock, void* record, void* xstruct, int slrefd) {
  return sales_cash_layout_read(Selection::reads_by_key_1, handle, readmode::next, key, 1, lock, record, xstruct, slrefd);
}
int slcash_AReadP(int handle, char* key, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::previous, key, 1, lock, record, xstruct, 0);
}
int slcash_AReadF(int handle, char* key, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::first, key, 1, lock, record, xstruct, 0);
}
int slcash_AReadL(int handle, char* key, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::last, key, 1, lock, record, xstruct, 0);
}
// Passing key number 1 here is not quite the same as slcash_AReadD: this selection leaves out
// extension 882 even when DA0688 is installed.
int slcash_AReadKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct, int slrefd) {
  return sales_cash_layout_read(Selection::reads_by_key, handle, readmode::exact, key, key_no, lock, record, xstruct, slrefd);
}
int slcash_AReadKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct, int slrefd) {
  return sales_cash_layout_read(Selection::reads_by_key, handle, readmode::next, key, key_no, lock, record, xstruct, slrefd);
}
int slcash_AReadKeyP(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::previous, key, key_no, lock, record, xstruct, 0);
}
int slcash_AReadKeyF(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::first, key, key_no, lock, record, xstruct, 0);
}
int slcash_AReadKeyL(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return sales_cash_layout_read(Selection::other, handle, readmode::last, key, key_no, lock, record, xstruct, 0);
}

// Takes no handle and selects nothing itself; the fixed true asks for the extension record for
// both tables, unlike the purchase cash, where it depends on the file.
int slcash_FileReadxN(char* key, void* record, void* xstruct, int slrefd) {
  return layout_read_next(sales_layout_cash, file_of(slrefd), true, key, record, xstruct);
}

// Borrows the selection of the reads by key number, which is the fixed four without 882. The
// record must be the native row, since the history is taken from native offsets.
int slcash_AWrite(int handle, void* record, void* xstruct, int slrefd) {
  if (xstruct) select(Selection::reads_by_key, slrefd);
  return with_history(layout_write(sales_layout_cash, file_of(slrefd), handle, record, xstruct, 1), record, slrefd);
}

// Goes round with_history. A first row stored this way has no history until a later
// slcash_ARewrite, which creates the missing row.
int slcash_AWrite0(int handle, void* record, void* xstruct) {
  if (xstruct) select(Selection::other, 0);
  return layout_write(sales_layout_cash, slcash_file, handle, record, xstruct, 0);
}

// Selects 882 as well under DA0688, which slcash_AWrite does not. The history row is rewritten
// with the new values, or written if it is not there yet.
int slcash_ARewrite(int handle, void* record, void* xstruct, int slrefd) {
  if (xstruct) select(Selection::reads_by_key_1, slrefd);
  return with_history(layout_rewrite(sales_layout_cash, file_of(slrefd), handle, record, xstruct), record, slrefd);
}
