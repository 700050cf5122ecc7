// The project source extension table's definition and its reads and writes
// through the SQL row layout.
#include "src/tables/projects/prsx_layout.h"

#include <cstring>
#include <iterator>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/access/row_access.h"
#include "src/tables/row_layouts.h"

namespace {

// Registers the table with the dictionary and gives its family a read, rewrite and write that hide
// which storage is in use. Without SQL storage the caller's record goes straight to the file
// calls. With it, a read fetches into a scratch prsx_sql_rec and copies out, while a rewrite or
// write fills such a row and stores it; one field table drives both directions. The dictionary
// describes the 31-line record in either case, each column as a single field over all its lines,
// so reference takes 31 times 11, or 341 bytes.
const dictionary::Registration prsx_definition({
    prsx_file, "prsx", "prsx.m", "NLFILESDD", "Project source extensions of journal lines", 'S',
    sizeof(prsx_rec),
    {DICTIONARY_FIELD_CHARS("prsxkey_string", 1, prsx_rec, key),
     {"reference", 1, offsetof(prsx_rec, reference), sizeof prsx_rec::reference},
     {"description", 1, offsetof(prsx_rec, description), sizeof prsx_rec::description},
     {"second_reference", 1, offsetof(prsx_rec, second_reference), sizeof prsx_rec::second_reference},
     {"source_ledger", 1, offsetof(prsx_rec, source_ledger), sizeof prsx_rec::source_ledger},
     {"date", 1, offsetof(prsx_rec, date), sizeof prsx_rec::date},
     {"further_code", 1, offsetof(prsx_rec, further_code), sizeof prsx_rec::further_code},
     {"unit", 1, offsetof(prsx_rec, unit), sizeof prsx_rec::unit},
     {"quantity", 5, offsetof(prsx_rec, quantity), sizeof prsx_rec::quantity, 2},
     {"rate", 5, offsetof(prsx_rec, rate), sizeof prsx_rec::rate, 2}},
    {{"prsx_key", {"prsxkey_string"}, true}},
    {}});

// Pairs a column's offset in the 31-line record with its offset in the 10-line row, since the
// longer arrays shift what follows: description lies at 356 in one and at 125 in the other.
#define PRSX_FIELD(kind, member, width)                                                       \
  LayoutField {                                                                               \
    LayoutField::kind, width, static_cast<int>(offsetof(prsx_rec, member)),                   \
        static_cast<int>(offsetof(prsx_sql_rec, member)), prsx_sql_lines                      \
  }
// The key is a single 15-byte item at offset 0 in both layouts. The other widths are those of one
// line's element and add up to 113, so ten lines and the key make the 1145 bytes of the SQL row.
constexpr LayoutField prsx_fields[] = {
    {LayoutField::text, 15, 0, 0, 1},
    PRSX_FIELD(text, reference, 11),
    PRSX_FIELD(text, description, 41),
    PRSX_FIELD(text, second_reference, 11),
    PRSX_FIELD(text, source_ledger, 3),
    PRSX_FIELD(text, date, 9),
    PRSX_FIELD(text, further_code, 11),
    PRSX_FIELD(text, unit, 11),
    PRSX_FIELD(bytes, quantity, 8),
    PRSX_FIELD(bytes, rate, 8),
};
#undef PRSX_FIELD

// Flag 1 copies from record to row, where the read passes 0 for the other way, so the record is
// only a source despite the cast.
prsx_sql_rec sql_row_of(const void* record) {
  prsx_sql_rec row{};
  layout_copy(prsx_fields, 1, reinterpret_cast<char*>(&row),
              const_cast<char*>(static_cast<const char*>(record)));
  return row;
}

// The stored rows keep the native length; the SQL row is the shorter front of it.
constexpr int sql_length = sizeof(prsx_sql_rec);

}  // namespace

int prsx_read(void* record, int lock, int instance, char mode, int key_no, char* key) {
  const char letter[2] = {mode, '\0'};
  if (!Ansisql()) return FileRead(prsx_file, instance, letter, key_no, key, lock, record, 0);
  prsx_sql_rec row{};
  KeyBuffer local(key);
  const int result = FileReadDisk(prsx_file, FileHandle(prsx_file, instance), letter, key_no, local.text, lock,
                                  &row, sql_length, 0);
  // A failed read, or one in mode D, leaves the caller's key as it was.
  if (result && mode != 'D') local.copy_back(key);
  layout_copy(prsx_fields, 0, reinterpret_cast<char*>(&row), static_cast<char*>(record));
  return result;
}

int prsx_rewrite(const void* record, int instance) {
  if (!Ansisql()) return FileRewrite(prsx_file, instance, record);
  const prsx_sql_rec row = sql_row_of(record);
  return FileRewriteDisk(prsx_file, FileHandle(prsx_file, instance), &row, sql_length);
}

int prsx_write(const void* record, int instance, int write_flag) {
  if (!Ansisql()) return FileWrite(prsx_file, instance, record, write_flag);
  const prsx_sql_rec row = sql_row_of(record);
  return FileWriteDisk(prsx_file, FileHandle(prsx_file, instance), &row, sql_length, write_flag);
}
