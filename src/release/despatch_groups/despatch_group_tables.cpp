// Despatch-group tables: definitions, keys and the switched row access.
#include "src/release/despatch_groups/despatch_group_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

// Describes the three despatch-group tables to the dictionary, builds their fixed-width keys and
// wraps the handle-based row access. Reads pass through read_row_told, which turns a read kind
// into a mode letter and key number; read_row adds the restoring of the caller's status code.
// Walks over a group begin with read_from_key and go on with next reads until the key prefix
// changes. The keys are blank-padded to fixed widths, so builders, column offsets and prefix
// comparisons have to agree.
dictionary::ColumnDef despatch_group_tables_text_column(const char* name, std::size_t offset, int width) {
  return {name, 1, static_cast<int>(offset), width};
}

dictionary::ColumnDef number_column(const char* name, std::size_t offset) {
  return {name, 5, static_cast<int>(offset), static_cast<int>(sizeof(double))};
}

// The platform mode letter of a read kind and the key number it reads on;
// false for a kind that is none.
bool read_mode(int kind, int* key_no, char* mode) {
  static const char* const modes = "DNP";
  // Kinds 1 to 3 force key 1 whatever key number came in, while 6 to 8 keep the caller's. Kind 2
  // with key number 2 thus reads next on key 1, and kind 7 (7 - 6 = 1, "N") reads next on key 2.
  if (kind >= despatch_read::exact && kind <= despatch_read::previous) {
    *mode = modes[kind - despatch_read::exact];
    *key_no = 1;
    return true;
  }
  if (kind >= despatch_read::exact_by && kind <= despatch_read::previous_by) {
    *mode = modes[kind - despatch_read::exact_by];
    return true;
  }
  return false;
}

// -1 when read, else 0 with the read's status in the status code.
int read_row_told(int file, int kind, int key_no, int handle, char* key, void* row) {
  char mode[2] = {};
  // An unknown kind reads nothing, so the status code is still the one from before the call.
  if (!read_mode(kind, &key_no, mode)) return 0;
  return HandleFileRead(file, handle, mode, key_no, key, lockflag::none, row, 0) ? -1 : 0;
}

int read_row(int file, int kind, int key_no, int handle, char* key, void* row) {
  // Saved and put back around the read, so the caller learns only read or not read. Code that must
  // tell missing from unreadable uses the told variant.
  const int entry_status = *Geterrcode();
  const int read = read_row_told(file, kind, key_no, handle, key, row);
  *Geterrcode() = entry_status;
  return read;
}

int write_row(int file, int kind, int handle, const void* row) {
  const int entry_status = *Geterrcode();
  // Stays 0 for a kind that is neither write nor rewrite; nothing is written then.
  int written = 0;
  if (kind == despatch_write::write) written = HandleFileWrite(file, handle, row, 0) ? -1 : 0;
  if (kind == despatch_write::rewrite) written = HandleFileRewrite(file, handle, row) ? -1 : 0;
  *Geterrcode() = entry_status;
  return written;
}

}  // namespace

const dictionary::TableDefinition opdesp_definition{
    opdesp_file,
    "sop_despatch_group",
    "opdesp.m",
    "OPFILESDD",
    "Despatch Groups",
    'S',
    static_cast<int>(sizeof(opdesp_rec)),
    {despatch_group_tables_text_column("despatch_no", offsetof(opdesp_rec, despatch_no), 10),
     despatch_group_tables_text_column("status", offsetof(opdesp_rec, status), 1)},
    {{"by_despatch_no", {"despatch_no"}, true}},
    {}};

const dictionary::TableDefinition opdespd_definition{
    opdespd_file,
    "sop_despatch_entry",
    "opdespd.m",
    "OPFILESDD",
    "Orders, Sections and Lines of Despatch Groups",
    'S',
    static_cast<int>(sizeof(opdespd_rec)),
    {despatch_group_tables_text_column("despatch_no", offsetof(opdespd_rec, despatch_no), 10),
     despatch_group_tables_text_column("order_no", offsetof(opdespd_rec, order_no), 10),
     despatch_group_tables_text_column("section_or_line", offsetof(opdespd_rec, section_or_line), 10),
     despatch_group_tables_text_column("entry_type", offsetof(opdespd_rec, entry_type), 1),
     number_column("value", offsetof(opdespd_rec, value)),
     number_column("second_amount", offsetof(opdespd_rec, second_amount)),
     number_column("weight", offsetof(opdespd_rec, weight))},
    {{"by_group_entry", {"despatch_no", "order_no", "section_or_line", "entry_type"}, true},
     {"by_entry", {"order_no", "section_or_line", "entry_type"}, false}},
    {}};

const dictionary::TableDefinition opdespo_definition{
    opdespo_file,
    "sop_despatch_order",
    "opdespo.m",
    "OPFILESDD",
    "Orders Dealt with by Despatch Groups",
    'S',
    static_cast<int>(sizeof(opdespo_rec)),
    {despatch_group_tables_text_column("despatch_no", offsetof(opdespo_rec, despatch_no), 10),
     despatch_group_tables_text_column("order_no", offsetof(opdespo_rec, order_no), 10),
     despatch_group_tables_text_column("group_order", offsetof(opdespo_rec, group_order), 10)},
    {{"by_group_order", {"despatch_no", "order_no"}, true}, {"by_order", {"order_no"}, false}},
    {}};

// These must stay below the definitions: objects in one source file are initialised from top to
// bottom, so each registration receives a finished definition.
static const dictionary::Registration opdesp_registration(opdesp_definition);
static const dictionary::Registration opdespd_registration(opdespd_definition);
static const dictionary::Registration opdespo_registration(opdespo_definition);

int opdesp_read(int kind, int key_no, int handle, char* key, opdesp_rec* row) {
  return read_row(opdesp_file, kind, key_no, handle, key, row);
}

int opdespd_read(int kind, int key_no, int handle, char* key, opdespd_rec* row) {
  return read_row(opdespd_file, kind, key_no, handle, key, row);
}

int opdesp_read_told(int kind, int key_no, int handle, char* key, opdesp_rec* row) {
  return read_row_told(opdesp_file, kind, key_no, handle, key, row);
}

int opdespd_read_told(int kind, int key_no, int handle, char* key, opdespd_rec* row) {
  return read_row_told(opdespd_file, kind, key_no, handle, key, row);
}

int opdesp_write(int kind, int handle, const opdesp_rec* row) { return write_row(opdesp_file, kind, handle, row); }

int opdespd_write(int kind, int handle, const opdespd_rec* row) {
  return write_row(opdespd_file, kind, handle, row);
}

int for_each_group_entry(int opdespd_handle, const char* despatch_no,
                         const std::function<void(const opdespd_rec&)>& visit) {
  const std::string group = despatch_number_key(despatch_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", group.c_str());
  opdespd_rec entry{};
  *Geterrcode() = dbstatus::ok;
  int found = read_from_key(opdespd_file, opdespd_handle, 1, key, &entry);
  for (; found && std::strncmp(entry.despatch_no, group.c_str(), despatch_number_length) == 0;
       found = opdespd_read_told(despatch_read::next, 1, opdespd_handle, key, &entry)) {
    // The entry buffer is reused by the next read, so a visitor must copy what it wants to keep.
    // The status code is reset afterwards because the visitor's own calls may have changed it.
    visit(entry);
    *Geterrcode() = dbstatus::ok;
  }
  // A row in hand means the walk stopped at another group. Without one, running out of rows counts
  // as a normal end and only a real failure is returned.
  if (found) return 0;
  const int status = *Geterrcode();
  return status < 0 && !dbstatus::no_row(status) ? status : 0;
}

std::string despatch_number_key(const char* despatch_no) {
  char key[despatch_number_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s", despatch_no);
  return key;
}

std::string entry_line_number(const char* line_number) {
  char text[16];
  // Typed text "007" becomes three blanks and "7", the form the entries hold; text that is no
  // number becomes 0.
  std::snprintf(text, sizeof text, "%4d", std::atoi(line_number));
  return text;
}

std::string entry_on_group_key(const char* order_no, const char* section_or_line, char type) {
  char key[entry_on_group_key_length + 1];
  // The three forms are 21 characters long: 10 + 10 + 1, or 10 + 4 + 6 + 1 for a line. An order
  // ignores section_or_line, and a type other than order or section is built as a line.
  if (type == despatch_entry_type::order)
    std::snprintf(key, sizeof key, "%-10.10s%10sO", order_no, "");
  else if (type == despatch_entry_type::section)
    std::snprintf(key, sizeof key, "%-10.10s%-10.10sS", order_no, section_or_line);
  else
    std::snprintf(key, sizeof key, "%-10.10s%-4.4s%6sD", order_no, section_or_line, "");
  return key;
}

std::string group_order_key(const char* despatch_no, const char* order_no) {
  char key[21];
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", despatch_no, order_no);
  return key;
}

int read_from_key(int file, int handle, int key_no, char* key, void* row) {
  if (HandleFileRead(file, handle, "D", key_no, key, lockflag::none, row, 0)) return -1;
  // Only a missing row leads to the next read; a failure returns 0 with its status kept. The row
  // found may lie beyond the wanted prefix, so the caller has to compare it.
  if (*Geterrcode() != dbstatus::missing) return 0;
  return HandleFileRead(file, handle, "N", key_no, key, lockflag::none, row, 0) ? -1 : 0;
}

void put_field(char* field, std::size_t width, const char* text) {
  // Width 10 and "A100" copy 4 characters and add 6 blanks; longer text is cut to the width.
  const std::size_t length = std::min(width, std::strlen(text));
  std::memcpy(field, text, length);
  std::memset(field + length, ' ', width - length);
}
