// Browse windows over the dictionary: its tables, a table's columns and a
// table's keys. The operator chooses a row with F9.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {
// Shows dictionary tables, columns or keys in a browse window and hands back the row picked with
// F9. A browse opens the handles, binds its window columns to the fields of a local row, sets a
// range or filter, and then calls choose, which fills that same row. These settings must be made
// before choose, because it runs the window to its end. The caller's buffer is written only after
// a choice, so leaving the window keeps its old content.
constexpr int DICT_TABLES_BROWSE_NAME_WIDTH = 20;
constexpr int TABLES = 0, COLUMNS = 1, KEYS = 2;

// The dictionary's handles for one browse, closed when it ends.
class DictionaryHandles {
 public:
  DictionaryHandles() { OpenDictionary(handles_); }
  // Closes the handles on each way out of a browse, also when open() was false.
  ~DictionaryHandles() { CloseDictionary(handles_); }
  bool open() const { return handles_[0] >= 0; }
  int operator[](int which) const { return handles_[which]; }

 private:
  int handles_[5];
};

int read_dictionary(int handle, int mode, char* key, int key_no, int lock, char* row, int length) {
  return dbi_read(handle, mode, key, key_no, lock, row, length);
}

// Runs the browse over one dictionary table by key 1; true when F9 chose a row.
bool choose(int columns, int handle, std::string start, char* row, int row_length) {
  TableBrowseRows rows(read_dictionary, handle, 1, row_length);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", start.c_str());
  // The start length is that of the full padded key: 20 characters for tables and keys, 40 for
  // columns.
  browse_rows(columns, rows, key, static_cast<int>(start.size()), row, row_length);
  // The key pressed is read right after the browse, before other input can change it.
  return *Getfnkey() == 9;
}

std::string padded(const char* text) { return dictionary::padded(text ? text : "", DICT_TABLES_BROWSE_NAME_WIDTH); }

// The rows of one table in the column and key dictionaries.
void table_range(const char* table) {
  // The table name fills the first 20 characters of the key, and the upper bound adds HighChar's
  // text behind it, leaving the second part of the key open.
  const std::string low = padded(table);
  brrange(low.c_str(), (low + HighChar(DICT_TABLES_BROWSE_NAME_WIDTH)).c_str());
}

std::string& allowed_kinds() {
  // The filter function is handed only a row, so the letters wait in this static text;
  // BrowseTables sets it anew before it browses.
  static std::string letters;
  return letters;
}

int kind_allowed(char* row) {
  const auto* table = reinterpret_cast<const dbtable_rec*>(row);
  const std::string& letters = allowed_kinds();
  // Rows store the kind as its letter, unlike the number in a descriptor. No letters means no
  // restriction.
  return letters.empty() || letters.find(table->kind) != std::string::npos;
}

std::string caption(const char* key) { return fmsg(key, 0); }
}  // namespace

int BrowseTables(char* name, const char* letters) {
  DictionaryHandles dictionary;
  if (!dictionary.open()) return 0;
  allowed_kinds() = letters ? letters : "";
  dbtable_rec row{};
  const std::string name_heading = caption("table_name"), description_heading = caption("description");
  BrTitle(fmsg("browse_tables_title", 0));
  BrFormat(1, name_heading.c_str(), 'S', DICT_TABLES_BROWSE_NAME_WIDTH, 0, row.name, 0);
  BrFormat(2, description_heading.c_str(), 'S', 60, 0, row.description, 0);
  BrSelrec(kind_allowed, 0);
  if (!choose(2, dictionary[TABLES], padded(name), reinterpret_cast<char*>(&row), sizeof row)) return 0;
  std::snprintf(name, DICT_TABLES_BROWSE_NAME_WIDTH + 1, "%s", dictionary::get_text(row.name, DICT_TABLES_BROWSE_NAME_WIDTH).c_str());
  return 1;
}

int BrowseColumns(char* column, const char* table) {
  DictionaryHandles dictionary;
  if (!dictionary.open()) return 0;
  dbcolumn_rec row{};
  const std::string heading = caption("column_name");
  BrTitle(fmsg("browse_columns_title", table ? table : "", 0));
  BrFormat(1, heading.c_str(), 'S', DICT_TABLES_BROWSE_NAME_WIDTH, 0, row.column, 0);
  table_range(table);
  char start[2 * DICT_TABLES_BROWSE_NAME_WIDTH + 1];
  // For ophead and cust the start is ophead, 14 blanks, cust, 16 blanks: 40 characters and the NUL
  // in 41 bytes. With no column typed, the second half is all blanks.
  std::snprintf(start, sizeof start, "%-20.20s%-20.20s", table ? table : "", column ? column : "");
  if (!choose(1, dictionary[COLUMNS], start, reinterpret_cast<char*>(&row), sizeof row)) return 0;
  std::snprintf(column, DICT_TABLES_BROWSE_NAME_WIDTH + 1, "%s", dictionary::get_text(row.column, DICT_TABLES_BROWSE_NAME_WIDTH).c_str());
  return 1;
}

int BrowseKeys(char* key_number, const char* table, const char* title) {
  DictionaryHandles dictionary;
  if (!dictionary.open()) return 0;
  dbkey_rec row{};
  std::string headings[10] = {caption("key_name"), caption("key_number")};
  for (int i = 0; i < 8; ++i) headings[2 + i] = caption(("part_" + std::to_string(i + 1)).c_str());
  if (title) BrTitle(title);
  BrFormat(1, headings[0].c_str(), 'S', DICT_TABLES_BROWSE_NAME_WIDTH, 0, row.name, 0);
  BrFormat(2, headings[1].c_str(), 'S', DICT_TABLES_BROWSE_NAME_WIDTH, 0, row.number, 0);
  // Parts take window columns 3 to 10, each with the heading one index lower, as headings count
  // from 0.
  for (int i = 0; i < 8; ++i) BrFormat(3 + i, headings[2 + i].c_str(), 'S', DICT_TABLES_BROWSE_NAME_WIDTH, 0, row.part[i], 0);
  table_range(table);
  if (!choose(10, dictionary[KEYS], padded(table), reinterpret_cast<char*>(&row), sizeof row)) return 0;
  const long number = dictionary::get_number(row.number, 4);
  // key_number has room for one digit and the NUL, so only 1 to 9 are written.
  if (number >= 1 && number <= 9) std::snprintf(key_number, 2, "%ld", number);
  return 1;
}

int BrowseKeysOf(char* key_number, const char* table) { return BrowseKeys(key_number, table, nullptr); }
