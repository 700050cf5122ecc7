// Describing tables, definition rows, primary keys and columns.
#include "src/datafile/dictionary/dict_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"

namespace {
// Looks up tables and columns in the data dictionary, both through descriptors from db_describe
// and by reading the dictionary's own rows. DescribeTable ends the run on failure, so its callers
// need no null test, whereas DescribedTableName answers with an empty text. FindColumn,
// KeyHasColumn and LongestColumnName work on a description the caller holds, and FindTableDef on a
// handle the caller opened. SqlAvailable opens the first dictionary table through OpenDictTable to
// ask its question.
constexpr int NAME_WIDTH = 20;
constexpr int OWNER_WIDTH = 31;

bool counted(const dbtable_rec& row, const char* owner) {
  if (row.kind != 'S' && row.kind != 'A') return false;
  if (!owner) return true;
  // The field is copied at its full 31 bytes, so the comparison gets a terminated text even when
  // the field itself has no NUL.
  const std::string row_owner(row.directory_key, OWNER_WIDTH);
  return _scomp(row_owner.c_str(), owner) == 0;
}
}  // namespace

DbTable* DescribeTable(const char* table, const char* name_for_message) {
  DbTable* described = db_describe(table, nullptr);
  if (!described) aborterr(fmsg("db_describe_failed", name_for_message ? name_for_message : "", 0));
  return described;
}

const char* DescribedTableName(const char* table) {
  static char name[NAME_WIDTH + 1];
  name[0] = '\0';
  // A failed describe may change the error code; saving it keeps this lookup from disturbing the
  // caller's status.
  const int saved = *Geterrcode();
  if (DbTable* described = db_describe(table, nullptr)) {
    std::snprintf(name, sizeof name, "%s", described->name.c_str());
    db_undescribe(described);
  }
  *Geterrcode() = saved;
  return name;
}

int FindTableDef(int handle, const char* table_file, const char* owner, char* row) {
  std::string file = table_file ? table_file : "";
  // Dictionary rows are searched by the name without dots: ophead.m becomes opheadm, then padded
  // to 20 characters.
  file.erase(std::remove(file.begin(), file.end(), '.'), file.end());
  const std::string wanted = dictionary::padded(file, NAME_WIDTH);
  char key[121] = {};
  std::memcpy(key, wanted.data(), wanted.size());
  dbtable_rec found;
  int count = 0;
  // A dictionary that cannot be read is no table without a definition.
  for (int status = dbi_read(handle, 1, static_cast<const char*>(key), 2, 0, &found, sizeof found);
       row_or_stop(status, "dbtable") && std::memcmp(found.file, wanted.data(), NAME_WIDTH) == 0;
       status = dbi_read(handle, 2, key, 2, 0, &found, sizeof found)) {
    // Rows that do not count are passed over before row is touched. The loop ends at the first row
    // with another file name, which relies on key 2 keeping the rows of one file together.
    if (!counted(found, owner)) continue;
    if (++count > 1) aborterr(("More than 1 table definition for " + file).c_str());
    std::memcpy(row, &found, sizeof found);
  }
  return count;
}

int KeyHasColumn(const char* column, const DbKey* key) {
  for (const DbColumn* part : key->parts)
    if (_scomp(part->name.c_str(), column) == 0) return 1;
  return 0;
}

int FindColumn(const DbTable* table, const char* column, const DbColumn** found, int* index) {
  for (std::size_t i = 0; i < table->columns.size(); ++i) {
    if (_scomp(table->columns[i].name.c_str(), column) != 0) continue;
    // Both outputs stay untouched when no column matches; the pointer belongs to the table's list.
    if (found) *found = &table->columns[i];
    if (index) *index = static_cast<int>(i);
    return 1;
  }
  return 0;
}

int LongestColumnName(const DbTable* table, char* output) {
  int longest = 0;
  const DbColumn* named = nullptr;
  for (const DbColumn& column : table->columns) {
    const int length = clplen(column.name.c_str());
    if (length > longest) longest = length, named = &column;
  }
  if (output) std::snprintf(output, NAME_WIDTH + 1, "%.*s", longest, named ? named->name.c_str() : "");
  return longest;
}

int OpenDictTable(int which, int mode) {
  if (which < 1 || which > 4) {
    *Geterrcode() = dbstatus::error;
    return dbstatus::error;
  }
  const int installed = dictionary::install();
  if (installed < 0) return installed;
  return dbi_open(dictionary::dictionary_table_path(which).c_str(), mode, 0, 1);
}

int SqlAvailable() {
  // A system with the SQL interface keeps the company's tables on an SQL
  // server; the storage layer's statements over table files (the report
  // language's reads) do not make one.
  const int handle = OpenDictTable(1, 0);
  if (handle < 0) return 0;
  // The question needs the open handle, so it is asked before closing; the close status goes to
  // the error code and does not change the answer.
  const int answer = DBIsTablefd(handle);
  *Geterrcode() = dbi_close(handle, 0);
  return answer;
}
