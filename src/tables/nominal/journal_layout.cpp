// Journal rows in their native and SQL layouts: the conversion, the access
// routines and the table definitions of the journals and the journal audit.
#include "src/tables/nominal/journal_layout.h"

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/datafile/extensions/extension.h"
#include "src/tables/layout_access.h"
#include "src/tables/row_layouts.h"

namespace {

// Describes the journal tables to the dictionary and moves their rows between the native layout of
// 31 line entries and the SQL layout of 10. Reads, writes and rewrites are thin wrappers that hand
// the record kind below to the layout_ routines, which call nljrn_map on SQL tables only. Forms
// with an extension record select the extension tables of nljrn.m first; plain forms depend on the
// handle alone. The line-count functions at the end tell callers which entries survive the
// conversion.
dictionary::TableDefinition journal_table(int file, const char* name, const char* file_name,
                                          const char* description) {
  return {file,
          name,
          file_name,
          "NLFILESDD",
          description,
          'S',
          sizeof(nljrn_rec),
          {{"journal_key", 1, offsetof(nljrn_rec, key), 14},
           DICTIONARY_FIELD("jrn_date", 1, nljrn_rec, date),
           DICTIONARY_FIELD("description", 1, nljrn_rec, description),
           DICTIONARY_FIELD("hold_indicator", 1, nljrn_rec, hold_indicator),
           DICTIONARY_FIELD("expiry_date", 1, nljrn_rec, expiry_date)},
          {{std::string(name) + "_key", {"journal_key"}, true}},
          {}};
}
// Both tables share one row layout, so the two definitions differ only in file number, names and
// description. The offsets and the row size registered are those of the native row.
const dictionary::Registration nljrn_definition(journal_table(nljrn_file, "nljrn", "nljrn.m", "Nominal journals"));
const dictionary::Registration nljaud_definition(
    journal_table(nljaud_file, "nljaud", "nljaud.m", "Nominal journal audit"));

// Takes the offset of one member in both layouts, since everything after line_account moves with
// the number of lines: line_base_amount is at 656 in the native row and at 278 in the SQL row.
// Width times entries must fit the member, as the widths are written by hand.
#define JOURNAL_FIELD(kind, member, width, entries)                                                         \
  LayoutField {                                                                                             \
    LayoutField::kind, width, static_cast<int>(offsetof(nljrn_rec, member)),                                \
        static_cast<int>(offsetof(nljrn_sql_rec, member)), entries                                          \
  }
constexpr int sql_lines = 10;
// The header is one block because its 98 bytes come before the first line array and lie alike in
// both layouts. A member added to nljrn_layout needs an entry here as well, or it is lost on SQL
// tables.
constexpr LayoutField journal_fields[] = {
    {LayoutField::bytes, 98, 0, 0, 1},  // the header
    JOURNAL_FIELD(text, line_account, 18, sql_lines),
    JOURNAL_FIELD(bytes, line_base_amount, 8, sql_lines),
    JOURNAL_FIELD(text, line_code, 4, sql_lines),
    JOURNAL_FIELD(bytes, line_value, 8, sql_lines),
    JOURNAL_FIELD(text, line_description, 22, sql_lines),
    JOURNAL_FIELD(text, journal_code, 4, 1),
    JOURNAL_FIELD(text, journal_date, 10, 1),
    JOURNAL_FIELD(text, journal_texts, 26, 2),
    JOURNAL_FIELD(text, line_attribute, 4, sql_lines),
    JOURNAL_FIELD(text, line_currency, 4, sql_lines),
    JOURNAL_FIELD(text, line_currency_type, 4, sql_lines),
    JOURNAL_FIELD(bytes, line_code1, 2, sql_lines),
    JOURNAL_FIELD(bytes, line_code2, 2, sql_lines),
    JOURNAL_FIELD(bytes, line_rate_operator, 2, sql_lines),
    JOURNAL_FIELD(bytes, line_code3, 2, sql_lines),
    JOURNAL_FIELD(text, journal_codes, 12, 3),
    JOURNAL_FIELD(bytes, line_amount, 8, sql_lines),
    JOURNAL_FIELD(bytes, line_second_value, 8, sql_lines),
    JOURNAL_FIELD(bytes, line_rate, 8, sql_lines),
    JOURNAL_FIELD(bytes, trailer_code, 2, 1),
    JOURNAL_FIELD(text, trailer_text, 11, 1),
    JOURNAL_FIELD(bytes, trailer_flag, 2, 1),
    JOURNAL_FIELD(bytes, trailer_number, 4, 1),
};
#undef JOURNAL_FIELD

// The journal audit uses this kind too, its rows having the same layout.
const RecordKind journal{sizeof(nljrn_rec), sizeof(nljrn_sql_rec), nljrn_x_size, nljrn_map};

// The null extension record leads to ARead, which goes by the handle and not the file number. That
// is why the same routine also reads nljaud.m through a handle of that table.
int journal_layout_read(int handle, int mode, char* key, int key_no, int lock, void* record) {
  return layout_read(journal, nljrn_file, handle, mode, key, key_no, lock, record, nullptr);
}
int readx(int handle, int mode, char* key, int key_no, int lock, void* record, void* xstruct) {
  // The selection has to come before the read, because layout_read expects the extension tables to
  // be chosen already.
  FXSelect(nljrn_file, -1);
  return layout_read(journal, nljrn_file, handle, mode, key, key_no, lock, record, xstruct);
}
int writex(int handle, void* record, void* xstruct, int write_flag) {
  FXSelect(nljrn_file, -1);
  return layout_write(journal, nljrn_file, handle, record, xstruct, write_flag);
}

}  // namespace

// Entries are matched by position, 0 to 0 up to 9 to 9. Going to SQL, native entries 10 to 30 are
// dropped; coming back they stay cleared.
void nljrn_map(int direction, void* sql_row, void* native_row) {
  layout_map(journal_fields, direction, sql_row, sizeof(nljrn_sql_rec), native_row, sizeof(nljrn_rec));
}

// Expands to ten functions, two for each mode: nljrn_AReadN reads by key 1, nljrn_AReadKeyN by the
// caller's key number.
DEFINE_LAYOUT_READS(nljrn, journal_layout_read)

int nljrn_AReadxD(int handle, char* key, int lock, void* record, void* xstruct) {
  // Exact, next and previous have a short form fixed to key 1; first and last exist only in the
  // form with a key number.
  return readx(handle, readmode::exact, key, 1, lock, record, xstruct);
}
int nljrn_AReadxN(int handle, char* key, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::next, key, 1, lock, record, xstruct);
}
int nljrn_AReadxP(int handle, char* key, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::previous, key, 1, lock, record, xstruct);
}
int nljrn_AReadxKeyD(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::exact, key, key_no, lock, record, xstruct);
}
int nljrn_AReadxKeyN(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::next, key, key_no, lock, record, xstruct);
}
int nljrn_AReadxKeyP(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::previous, key, key_no, lock, record, xstruct);
}
int nljrn_AReadxKeyF(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::first, key, key_no, lock, record, xstruct);
}
int nljrn_AReadxKeyL(int handle, char* key, int key_no, int lock, void* record, void* xstruct) {
  return readx(handle, readmode::last, key, key_no, lock, record, xstruct);
}

int nljrn_AWrite(int handle, void* record) { return layout_write(journal, nljrn_file, handle, record, nullptr, 1); }
// Differs from nljrn_AWrite only in the write flag, which is passed on unchanged.
int nljrn_AWrite0(int handle, void* record) { return layout_write(journal, nljrn_file, handle, record, nullptr, 0); }
int nljrn_AWritex(int handle, void* record, void* xstruct) { return writex(handle, record, xstruct, 1); }
int nljrn_AWritex0(int handle, void* record, void* xstruct) { return writex(handle, record, xstruct, 0); }
int nljrn_ARewrite(int handle, void* record) { return layout_rewrite(journal, nljrn_file, handle, record, nullptr); }
int nljrn_ARewritex(int handle, void* record, void* xstruct) {
  // As with reads and writes, the extension tables are selected before the row and its extension
  // record are rewritten.
  FXSelect(nljrn_file, -1);
  return layout_rewrite(journal, nljrn_file, handle, record, xstruct);
}

// On SQL tables a caller must not fill more than 10 entries of the native record, as the rest
// would not be stored. A journal of 25 lines takes one native row but three SQL rows, with 10, 10
// and 5 lines.
int nljrn_line_count() { return Ansisql() ? 10 : 30; }
// The limit is exclusive and equals first line plus count: 1 + 30 = 31 native, 0 + 10 = 10 SQL. A
// loop from nljrn_first_line while below this limit visits exactly the usable entries.
int nljrn_line_limit() { return Ansisql() ? 10 : 31; }
int nljrn_first_line() { return Ansisql() ? 0 : 1; }
