// Table descriptions by file number and dictionary names by table.
#include "src/datafile/directory/table_description.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr int kDictionaryHandles = 5;
constexpr int kTablesHandle = 0;
constexpr int kNameKey = 1;  // dictionary name
constexpr int kFileKey = 2;  // table file name without its dot

// A fixed-width text field as a string without its trailing blanks and NULs.
// A key text padded with blanks to the width of its dictionary field.
std::string padded_key(const std::string& text, std::size_t width) {
  std::string key = text.substr(0, width);
  key.resize(width, ' ');
  return key;
}

// The dictionary row of a ".m" table file name (read by key 2), or false.
bool find_table_row(const char* table_name, dbtable_rec& row) {
  std::string file;
  for (const char* p = table_name; *p; ++p)
    if (*p != '.') file += *p;
  std::string key = padded_key(file, sizeof row.file - 1);
  int status = dbi_read(DbtHandle(), readmode::exact, key.c_str(), kFileKey, lockflag::none, &row,
                        static_cast<int>(sizeof row));
  return status >= 0;
}

// The dictionary row by a key (name or file), or false when there is none; a
// failed read ends the run.
bool read_table_row(int key_number, const std::string& key_text, dbtable_rec& row) {
  std::string key = padded_key(key_text, sizeof row.name - 1);
  const int status =
      dbi_read(DbtHandle(), readmode::exact, key.c_str(), key_number, lockflag::none, &row, static_cast<int>(sizeof row));
  if (status >= 0) return true;
  if (!dbstatus::no_row(status)) aborterr(fmsg("dbthandle_failed", dbi_error_text(), 0));
  return false;
}

}  // namespace

int DbtHandle() {
  static int handles[kDictionaryHandles] = {-1, -1, -1, -1, -1};
  if (handles[kTablesHandle] < 0) {
    const int saved = *Geterrcode();
    if (OpenDictionary(handles) < 0) aborterr(fmsg("dbthandle_failed", dbi_error_text(), 0));
    for (int& handle : handles) WatchHandleClose(&handle, "DbtHandle");
    *Geterrcode() = saved;
  }
  return handles[kTablesHandle];
}

DbTable* FileDbt(int file) {
  FileInit();
  CheckFileNo(file, "FileDbt");
  FileRunState& state = filedef_state[file];
  if (state.description == nullptr) {
    const int saved = *Geterrcode();
    dbtable_rec row{};
    if (find_table_row(FileName(file), row)) {
      std::string name = field_text(row.name, sizeof row.name);
      state.description = db_describe(name.c_str(), nullptr);
    }
    if (state.description == nullptr)
      aborterr((std::string("FileDbt can't find table for ") + FileName(file)).c_str());
    RegisterFileFinish();
    *Geterrcode() = saved;
  }
  return state.description;
}

std::string DictionaryTableName(const std::string& name) {
  if (name.empty()) return "";
  const int saved = *Geterrcode();
  dbtable_rec row{};
  std::string file = name;
  if (file.find('.') == std::string::npos) file += ".m";
  file.erase(std::remove(file.begin(), file.end(), '.'), file.end());
  std::string found;
  if (read_table_row(kNameKey, name, row) || read_table_row(kFileKey, file, row))
    found = field_text(row.name, sizeof row.name);
  *Geterrcode() = saved;
  return found;
}

int FileRecLen(int file) { return FileDbt(file)->record_length; }

int TableFile(const char* table_name, int abort_flag) {
  static std::string last_name;
  static int last_file = -1;
  FileInit();
  if (table_name && last_file >= 0 && last_name == table_name) return last_file;
  const int saved = *Geterrcode();
  int file = -1;
  if (table_name) {
    // A dictionary row that cannot be read ends the run: it is no unknown table.
    dbtable_rec row{};
    if (read_table_row(kNameKey, table_name, row))
      file = FileNoOfName(DottedTableName(field_text(row.file, sizeof row.file)));
  }
  *Geterrcode() = saved;
  if (file < 0) {
    if (abort_flag == 1) aborterr("Invalid table name passed to TableFile");
    return -1;
  }
  last_name = table_name;
  last_file = file;
  return file;
}

std::vector<KeyPair> DescribedKeyPairs(const DbTable* table, const char* routine) {
  constexpr std::size_t kMaxKeys = 8;
  std::vector<KeyPair> keys;
  for (const DbKey& key : table->keys) {
    if (keys.size() == kMaxKeys) break;
    const DbColumn* first = key.parts.empty() ? nullptr : key.parts.front();
    bool known = false;
    for (const DbColumn& column : table->columns) known = known || &column == first;
    if (!known) aborterr((std::string(routine) + " can't find column").c_str());
    keys.push_back({first->offset, key.length, keys.empty()});
  }
  return keys;
}
