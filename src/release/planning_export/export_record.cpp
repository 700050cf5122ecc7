// The export file's record: its 51 values in fixed slots, the heading of
// column names and the withdrawal record.
#include "src/release/planning_export/export_record.h"

#include <cstring>

#include "src/datafile/settings/syskeys.h"

namespace {

// Builds the lines of the export file from one shared record. csv_set fills the slots one by one,
// and csv_write_record writes them once all are set and then empties the record for the next line.
// csv_write_heading has to run first for a file, because it also loads the replacement character
// that csv_set uses. csv_write_deletion skips the completeness test and discards whatever was
// collected before it.
constexpr const char* kNames[csv_columns] = {
    "TYPE",     "ACTION",    "CALLREF",   "ORDREF",    "NAME",      "VEHBANS",   "CLOSED",   "OPEN1",
    "CLOSE1",   "OPEN2",     "CLOSE2",    "ADDRESS1",  "ADDRESS2",  "ADDRESS3",  "ADDRESS4", "POSTCODE",
    "CD",       "BOOKTIME",  "PROD1",     "PROD2",     "PROD3",     "PROD4",     "PROD5",    "PROD6",
    "PROD7",    "PROD8",     "PROD9",     "PROD10",    "PROD11",    "PROD12",    "PROD13",   "PROD14",
    "PROD15",   "PROD16",    "PROD17",    "PROD18",    "PROD19",    "PROD20",    "PROD21",   "PROD22",
    "PROD23",   "PROD24",    "PROD25",    "PRIORITY",  "VEHICLE",   "CUSTINFO1", "CUSTINFO2", "CUSTINFO3",
    "CUSTINFO4", "CUSTINFO5", "PHONE"};

struct Record {
  char values[csv_columns][csv_value_width + 1];
  // Kept apart from the text, so a column stored as empty counts as filled, while a forgotten one
  // blocks csv_write_record.
  bool set[csv_columns];
};
Record record{};

// The character that stands for a separator inside a value, per file.
char replacement = ' ';

// Unset values are empty.
void export_record_write_line(FILE* stream) {
  for (int column = 0; column < csv_columns; ++column) {
    if (column) std::fputc(',', stream);
    std::fputs(record.values[column], stream);
  }
  std::fputc('\n', stream);
}

}  // namespace

void csv_clear() { record = Record{}; }

int csv_set(int column, const char* text) {
  if (column < 0 || column >= csv_columns) return 0;
  char* value = record.values[column];
  std::strncpy(value, text ? text : "", csv_value_width);
  // strncpy adds no terminator when the text has 40 characters or more.
  value[csv_value_width] = '\0';
  for (char* c = value; *c; ++c)
    if (*c == ',' || *c == '\r' || *c == '\n') *c = replacement;
  record.set[column] = true;
  return 1;
}

int csv_write_record(FILE* stream) {
  // An incomplete record is kept, so the missing columns can still be set and the write repeated.
  for (bool set : record.set)
    if (!set) return 0;
  export_record_write_line(stream);
  csv_clear();
  // The stream's error mark persists, so an earlier failed write also gives 0 here, with the
  // record already cleared.
  return std::ferror(stream) ? 0 : 1;
}

void csv_write_heading(FILE* stream) {
  const char* setting = SysKeyValue("OPTPLCOMMA", "10");
  replacement = setting && setting[0] ? setting[0] : ' ';
  for (int column = 0; column < csv_columns; ++column) {
    if (column) std::fputc(',', stream);
    std::fputs(kNames[column], stream);
  }
  std::fputc('\n', stream);
}

void csv_write_deletion(FILE* stream, const char* reference) {
  csv_clear();
  csv_set(0, "T");
  csv_set(1, "D");
  csv_set(3, reference);
  export_record_write_line(stream);
  csv_clear();
}
