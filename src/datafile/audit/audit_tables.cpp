// Dictionary definitions of the audit trail's tables: the control rows, the
// special events, the event rows, the audit key tables, the value and notes
// tables (stored rows) and the archive sets.
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/audit/audit_key_functions.h"

namespace {

using dictionary::ColumnDef;
using dictionary::KeyDef;
using dictionary::TableDefinition;

// Describes the audit and archive tables to the dictionary as static registration objects, built
// before main runs. The small helpers fill in what the tables share, and key_table works out its
// column offsets from the part widths, while the other tables spell theirs out. Offsets are those
// of the stored rows, which for values and notes differ from the structs in audit_rows.h.
constexpr const char* kAuditDirectory = "AUFILESDD";

// Fixes the second member at 1; the four-byte columns of the archive sets need 3 there and are
// written out in full.
ColumnDef audit_tables_text(const char* name, int offset, int length) { return {name, 1, offset, length}; }

// The length is taken as given and not summed from the columns, so a changed column width means
// changing the length as well.
TableDefinition table(int file, const char* name, const char* file_name, const char* description,
                      int length, std::vector<ColumnDef> columns, std::vector<KeyDef> keys) {
  return {file, name, file_name, kAuditDirectory, description, 'S', length,
          std::move(columns), std::move(keys), {}};
}

// An audit key table: the key text (table name, the parts at their widths,
// the reference), the second key on the reference alone; parts 7 and 8 of
// tables with more parts follow the key.
TableDefinition key_table(int file, const char* name, const char* file_name, int parts, int length) {
  int in_key = 0;
  // Gives the width of each part held in the key and, through in_key, how many there are. This
  // runs during static initialization, so it must not depend on objects another source file sets
  // up then.
  const int* widths = AuditKeyPartWidths(parts, &in_key);
  std::vector<ColumnDef> columns{audit_tables_text("table_name", 0, 20)};
  std::vector<std::string> key{"table_name"};
  // Running offset of the next column, starting behind the 20-byte table name. A first part 30
  // wide would take 20 to 49 and put the next column at 50.
  int place = 20;
  for (int part = 1; part <= in_key; ++part) {
    const std::string column = "key_part" + std::to_string(part);
    columns.push_back({column, 1, place, widths[part - 1]});
    key.push_back(column);
    place += widths[part - 1];
  }
  // With the reference as its last part, the key differs between two events on the same audited
  // row.
  columns.push_back(audit_tables_text("audit_reference", place, 13));
  key.push_back("audit_reference");
  place += 13;
  // Does nothing when the key holds all the parts. Otherwise the remaining parts are added as
  // columns only, not to the key list.
  for (int part = in_key + 1; part <= parts; ++part, place += AUDIT_KEY_OVERFLOW_WIDTH + 1)
    columns.push_back({"key_part" + std::to_string(part), 1, place, AUDIT_KEY_OVERFLOW_WIDTH + 1});
  return table(file, name, file_name, "Audit keys", length, std::move(columns),
               {{"by_table_key", key, true}, {"by_reference", {"audit_reference"}, false}});
}

// Everything after the column name is one block: at length 195 it is 195 - 33 = 162 bytes, room
// for two texts of 81. The name starts at 12 here but at 13 in AuditValueRow, so that struct
// cannot be laid over a stored row.
TableDefinition value_table(int file, const char* name, const char* file_name, int length) {
  return table(file, name, file_name, "Audit values", length,
               {audit_tables_text("audit_reference", 0, 12), audit_tables_text("column_name", 12, 21),
                audit_tables_text("values", 33, length - 33)},
               {{"by_reference_column", {"audit_reference", "column_name"}, true}});
}

// The columns of a table written out here follow each other without gaps and end at its length,
// for example 41 + 8 + 16 = 65 for the control rows and 48 + 122 = 170 for the notes. A column
// that grows therefore moves all those after it. The key tables' lengths rise by 23 for each part
// past the sixth: 121, 144, 167. Code that reads rows by fixed offsets, such as
// audit_special_events.cpp, depends on these numbers too.
const dictionary::Registration registrations[] = {
    dictionary::Registration(table(
        160, "ce_audit_control", "ceauctl.m", "Audit control", 65,
        {audit_tables_text("audit_key", 0, 41), audit_tables_text("levels", 41, 8), audit_tables_text("notes_types", 49, 16)},
        {{"by_table_column", {"audit_key"}, true}})),
    dictionary::Registration(table(
        184, "ce_audit_special", "ceaucts.m", "Special audit events", 38,
        {audit_tables_text("event_code", 0, 11), audit_tables_text("audit_level", 11, 2), audit_tables_text("column_name", 13, 21),
         audit_tables_text("notes_type", 34, 4)},
        {{"by_event_code", {"event_code"}, true}})),
    dictionary::Registration(table(
        164, "ce_audit_event", "ceaueve.m", "Audit events", 116,
        {audit_tables_text("audit_reference", 0, 13), audit_tables_text("event_rest", 13, 103)},
        {{"by_reference", {"audit_reference"}, true}})),
    dictionary::Registration(key_table(165, "ce_audit_key1", "ceaukon.m", 1, 63)),
    dictionary::Registration(key_table(166, "ce_audit_key2", "ceauktw.m", 2, 85)),
    dictionary::Registration(key_table(167, "ce_audit_key3", "ceaukth.m", 3, 99)),
    dictionary::Registration(key_table(168, "ce_audit_key4", "ceaukfo.m", 4, 121)),
    dictionary::Registration(key_table(169, "ce_audit_key5", "ceaukfi.m", 5, 121)),
    dictionary::Registration(key_table(170, "ce_audit_key6", "ceauksi.m", 6, 121)),
    dictionary::Registration(key_table(171, "ce_audit_key7", "ceaukse.m", 7, 144)),
    dictionary::Registration(key_table(172, "ce_audit_key8", "ceaukei.m", 8, 167)),
    dictionary::Registration(value_table(173, "ce_audit_val_few", "ceauvf.m", 99)),
    dictionary::Registration(value_table(174, "ce_audit_val_many", "ceauvm.m", 195)),
    dictionary::Registration(value_table(175, "ce_audit_val_common", "ceauvc.m", 100)),
    dictionary::Registration(value_table(176, "ce_audit_val_other", "ceauvo.m", 120)),
    dictionary::Registration(table(
        177, "ce_audit_notes", "ceaunot.m", "Audit notes", 170,
        {audit_tables_text("audit_reference", 0, 12), audit_tables_text("column_name", 12, 21), audit_tables_text("notes_type", 33, 4),
         audit_tables_text("notes_code", 37, 11), audit_tables_text("notes_text", 48, 122)},
        {{"by_reference_column", {"audit_reference", "column_name"}, true}})),
    // The archive sets: a key area of five keys, then the named columns.
    dictionary::Registration(table(
        187, "ce_archive_set", "cearc.m", "Archive sets", 124,
        {audit_tables_text("archive_set", 0, 14), audit_tables_text("archive_number", 14, 7), audit_tables_text("table_date", 21, 27),
         audit_tables_text("audit_reference", 48, 13), audit_tables_text("archive_file", 61, 9), audit_tables_text("archive_path", 70, 31),
         audit_tables_text("archive_user", 101, 9), {"archive_time", 3, 110, 4}, audit_tables_text("completed", 114, 2),
         {"rows_written", 3, 116, 4}, {"rows_missed", 3, 120, 4}},
        {{"by_number", {"archive_number"}, true},
         {"by_set", {"archive_set", "archive_number"}, true},
         {"by_table_date", {"table_date"}, false},
         {"by_reference", {"audit_reference"}, false},
         {"by_file", {"archive_file"}, false}})),
};

}  // namespace
