// Audit row tables: their definition rows in the data dictionary and their files.
#include "src/audit/audit_row_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/status_kept.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/upper_calls.h"

namespace {

// Derives the definition and the file of a row-image table from the dictionary rows of the audited
// table. Unless a definition exists, the table row, column rows, key row and join rows are written
// under the audit name within one discrete scope. The audited row's image is kept whole behind a
// head, so the record length and column offsets grow by the head's size. The file is then made
// from the stored table row, not from the audited table, so the definition has to come first. The
// function registered at the end runs both steps in that order.
constexpr int kNameWidth = 20;
constexpr const char* kDictionary = "data dictionary";
constexpr int kLongestKept = 18;      // names of 18 or more characters keep 17 and "a"
constexpr int kImageKeyLength = 13;   // the reference (12) and the event code
constexpr int kTablesTable = 1, kColumnsTable = 2, kKeysTable = 3, kJoinsTable = 4;
constexpr int kReading = 0, kUpdating = 1;

using dictionary::get_text;
using dictionary::padded;
using dictionary::put_number;
using dictionary::put_text;

void show(const char* key, const std::string& name) { datafile_tell(key, {name}); }

// Changes to the dictionary commit at once, whatever transaction the run has open.
class DiscreteScope {
 public:
  DiscreteScope() { dbi_discrete_beginx(); }
  // The commit runs on every way out of the scope, an early return included.
  ~DiscreteScope() { dbi_discrete_commitx(); }
  DiscreteScope(const DiscreteScope&) = delete;
  DiscreteScope& operator=(const DiscreteScope&) = delete;
};

// The key is the name padded to 20 characters. A missing row and a failed read both give false.
bool read_table_row(int handle, const std::string& name, dbtable_rec* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", padded(name, kNameWidth).c_str());
  return dbi_read(handle, readmode::exact, key, 1, lockflag::none, row, sizeof *row) >= 0;
}

// Copies the name out of the static buffer of AudDictName, so a later call cannot change it.
std::string audit_name(const char* table_name) { return AudDictName(table_name, 1); }

// A file name a path may be built from: no directory part, no way up.
bool plain_file_name(const std::string& file) {
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "../a".
  return !file.empty() && file.find('/') == std::string::npos && file.find("..") == std::string::npos;
}

// The audit row table's row found under its name is one: storage kind "S"
// and a file name ending in "a".
bool fitting(const dbtable_rec& row) {
  // The test for an empty name must come before back(), which is undefined on an empty string.
  const std::string file = get_text(row.file, sizeof row.file);
  return row.kind == 'S' && !file.empty() && file.back() == 'a';
}

// The table's rows of a columns, keys or joins table in key order, from the
// position of its name until the name changes.
template <class Row, class Visit>
bool each_row_of(int handle, const std::string& name, Visit visit) {
  const std::string wanted = padded(name, kNameWidth);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", wanted.c_str());
  Row row{};
  // The table's name alone places the dictionary table before its first row;
  // a dictionary that fails is never taken for a table without rows.
  row_or_stop(dbi_read(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0), kDictionary);
  // The comparison covers the full padded width, so rows of "opheada" do not pass for rows of
  // "ophead". It relies on each row type starting with the 20 characters of the table name.
  while (row_or_stop(dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row), kDictionary) &&
         std::memcmp(&row, wanted.data(), kNameWidth) == 0)
    if (!visit(row)) return false;
  // True also when the table has no rows; false means that the visitor stopped the walk.
  return true;
}

// The type number of a new audit row table by "AUROWITYPE": "1" gives 1,
// "M" the audited table's own, anything else 0.
long type_number(const dbtable_rec& audited) {
  // Only the first character of the setting counts, and "M" must be a capital.
  const char setting = SysKeyValue("AUROWITYPE", "10")[0];
  if (setting == '1') return 1;
  if (setting == 'M') return dictionary::get_number(audited.type_number, sizeof audited.type_number - 1);
  return 0;
}

}  // namespace

const char* AudDictName(const char* name, int append) {
  static char result[kNameWidth + 1];
  std::string text = trimmed_right(name);
  if (append) {
    // A name of 17 characters grows to 18 and one of 20 is cut to 17 before the "a", so the result
    // never exceeds 18 characters.
    if (text.size() >= kLongestKept) text.resize(kLongestKept - 1);
    text += 'a';
  } else {
    if (text.size() > kLongestKept) text.resize(kLongestKept);
    // An empty name stays empty in this mode, which AudAddTableDef then refuses as a file name.
    if (!text.empty()) text.back() = 'a';
  }
  std::snprintf(result, sizeof result, "%s", text.c_str());
  return result;
}

// A row that does not fit is reported but still counts as existing, so no second definition is
// written over it; AudCreateRowFile refuses it later.
int AudRowDefExists(const char* table_name) {
  const std::string name = audit_name(table_name);
  TableHandle tables(OpenDictTable(kTablesTable, kReading));
  dbtable_rec row{};
  if (tables.handle() < 0 || !read_table_row(tables.handle(), name, &row)) return 0;
  if (!fitting(row)) show("audit_row_bad_def", name);
  return 1;
}

// Reads the audited table's row and turns it into the new one in place, so whatever is not set
// below, such as the directory key, carries over.
int AudAddTableDef(const char* table_name) {
  TableHandle tables(OpenDictTable(kTablesTable, kUpdating));
  dbtable_rec row{};
  if (tables.handle() < 0 || !read_table_row(tables.handle(), trimmed_right(table_name), &row)) return 0;
  const std::string file = AudDictName(get_text(row.file, sizeof row.file).c_str(), 0);
  if (!plain_file_name(file)) return 0;
  // 49 characters, a blank and the 10 of the message make at most 60.
  const std::string description = get_text(row.description, sizeof row.description).substr(0, 49);
  char text[200];
  std::snprintf(text, sizeof text, "%s %-10.10s", trimmed_right(description.c_str()).c_str(), fmsg("audit_dd_desc", 0));
  put_text(row.name, kNameWidth, audit_name(table_name));
  put_text(row.description, sizeof row.description - 1, text);
  row.audit_mark = 'N';
  row.kind = 'S';
  put_text(row.file, kNameWidth, file);
  // The head comes on top of the audited length: with its 16 bytes, a record of 400 becomes 416.
  // The three added columns are those that describe the head.
  put_number(row.record_length, sizeof row.record_length,
             dictionary::get_number(row.record_length, sizeof row.record_length - 1) + AUDIT_IMAGE_HEAD);
  put_number(row.columns, sizeof row.columns, dictionary::get_number(row.columns, sizeof row.columns - 1) + 3);
  put_number(row.keys, sizeof row.keys, 1);
  put_number(row.fingerprint, sizeof row.fingerprint, 0);
  put_number(row.number2, sizeof row.number2, 0);
  // Must be worked out before the field is overwritten, since the row still holds the audited
  // table's own number here.
  const long type = type_number(row);
  put_number(row.type_number, sizeof row.type_number, type);
  if (dbi_write(tables.handle(), &row, sizeof row, 0) < 0) return 0;
  // Type numbers ending in 1, such as 1 or 11, bring a message when SQL is available; the
  // definition still counts as made.
  if (type % 10 == 1 && SqlAvailable()) show("audit_row_db", audit_name(table_name));
  return 1;
}

// The offset counts from the start of the audit record, so it includes the head.
int AudAddColumnDef(int columns_handle, const char* audit_table, const char* column, int type, int offset,
                    int length, char storage, char usage) {
  dbcolumn_rec row{};
  put_text(row.table, kNameWidth, audit_table);
  put_text(row.column, kNameWidth, column);
  put_number(row.type, sizeof row.type, type);
  put_number(row.offset, sizeof row.offset, offset);
  put_number(row.length, sizeof row.length, length);
  row.storage = storage;
  row.usage = usage;
  put_number(row.decimals, sizeof row.decimals, 0);
  return dbi_write(columns_handle, &row, sizeof row, 0) >= 0 ? 1 : 0;
}

int AudAddColumnDefs(const char* table_name) {
  // Two handles, so that writing new rows does not move the position of the walk through the
  // audited table's columns.
  TableHandle reading(OpenDictTable(kColumnsTable, kReading)), updating(OpenDictTable(kColumnsTable, kUpdating));
  if (reading.handle() < 0 || updating.handle() < 0) return 0;
  const std::string name = audit_name(table_name);
  // The three columns fill the head without a gap: bytes 0 to 11, 12 to 13 and 14 to 15, 16 in
  // all.
  AudAddColumnDef(updating.handle(), name.c_str(), "audit_reference", 1, 0, 12, 'B', 'U');
  AudAddColumnDef(updating.handle(), name.c_str(), "audit_type", 1, 12, 2, 'B', 'T');
  AudAddColumnDef(updating.handle(), name.c_str(), "audit_pad", 1, 14, 2, 'B', 'U');
  // The visitor gets a copy of the row, renames it and moves it behind the head: offset 0 becomes
  // 16, offset 20 becomes 36. The first failed write ends the walk and gives 0.
  return each_row_of<dbcolumn_rec>(reading.handle(), trimmed_right(table_name), [&](dbcolumn_rec row) {
           put_text(row.table, kNameWidth, name);
           put_number(row.offset, sizeof row.offset,
                      dictionary::get_number(row.offset, sizeof row.offset - 1) + AUDIT_IMAGE_HEAD);
           return dbi_write(updating.handle(), &row, sizeof row, 0) >= 0;
         })
             ? 1
             : 0;
}

int AudAddKeyDef(const char* table_name) {
  TableHandle keys(OpenDictTable(kKeysTable, kUpdating));
  if (keys.handle() < 0) return 0;
  dbkey_rec row{};
  put_text(row.table, kNameWidth, audit_name(table_name));
  put_text(row.name, kNameWidth, "i_audit_reference");
  row.index_mark = 'I';
  // Unique over both parts together, so one reference can have several images as long as their
  // audit types differ.
  row.unique = 'U';
  put_number(row.number, sizeof row.number, 1);
  row.order = 'A';
  put_number(row.parts, sizeof row.parts, 2);
  const char* const columns[8] = {"audit_reference", "audit_type"};
  // The array's six remaining entries are null and are written as blank key parts.
  for (int i = 0; i < 8; ++i) put_text(row.part[i], kNameWidth, columns[i] ? columns[i] : "");
  put_number(row.sequence, sizeof row.sequence, 4);
  put_text(row.text, sizeof row.text - 1, "");
  return dbi_write(keys.handle(), &row, sizeof row, 0) >= 0 ? 1 : 0;
}

int AudAddJoinDefs(const char* table_name) {
  const std::string name = audit_name(table_name);
  const std::string audited = trimmed_right(table_name);
  TableHandle joins(OpenDictTable(kJoinsTable, kUpdating)), keys(OpenDictTable(kKeysTable, kReading));
  if (joins.handle() < 0 || keys.handle() < 0) return 0;
  // Takes exactly eight column names, the unused ones empty. The same names serve both sides,
  // because the audit table keeps the audited table's column names.
  const auto join_row = [&](const std::string& to_table, const char (*columns)[21]) {
    dbjoin_rec row{};
    put_text(row.from_table, kNameWidth, name);
    put_text(row.name, kNameWidth, to_table);
    put_text(row.kind, 2, "MO");
    put_text(row.to_table, kNameWidth, to_table);
    for (int i = 0; i < 8; ++i) {
      put_text(row.from_column[i], kNameWidth, columns[i]);
      put_text(row.to_column[i], kNameWidth, columns[i]);
    }
    return dbi_write(joins.handle(), &row, sizeof row, 0) >= 0;
  };
  char event_columns[8][21] = {"audit_reference"};
  if (!join_row("ce_audit_event", event_columns)) return 0;
  bool found = false;
  char key_columns[8][21] = {};
  // Returning true passes over other keys and false stops at key number 1. A hit therefore makes
  // each_row_of return false, which is why the result is kept in found instead.
  each_row_of<dbkey_rec>(keys.handle(), audited, [&](const dbkey_rec& row) {
    if (dictionary::get_number(row.number, sizeof row.number - 1) != 1) return true;
    for (int i = 0; i < 8; ++i)
      std::snprintf(key_columns[i], sizeof key_columns[i], "%s", get_text(row.part[i], kNameWidth).c_str());
    found = true;
    return false;
  });
  // The join back to the audited table needs the columns of its first key; without such a key the
  // result is 0.
  return found && join_row(audited, key_columns) ? 1 : 0;
}

int AudCreateRowDef(const char* table_name20) {
  StatusKept status;
  int made = AudRowDefExists(table_name20);
  if (!made) {
    DiscreteScope discrete;
    // The table row goes first, and its failure leads to a second look for the definition. The
    // later steps run in order and stop at the first one that gives 0.
    if (AudAddTableDef(table_name20))
      made = AudAddColumnDefs(table_name20) && AudAddKeyDef(table_name20) && AudAddJoinDefs(table_name20);
    else
      made = AudRowDefExists(table_name20);  // another run may have added it meanwhile
  }
  if (made) return 1;
  show("audit_create_failed", trimmed_right(table_name20));
  return 0;
}

int AudCreateRowFile(const char* table_name20) {
  StatusKept kept;
  const std::string name = audit_name(table_name20);
  dbtable_rec row{};
  bool defined = false;
  {
    // The block ends the dictionary handle before the file itself is opened or created.
    TableHandle tables(OpenDictTable(kTablesTable, kUpdating));
    defined = tables.handle() >= 0 && read_table_row(tables.handle(), name, &row) && fitting(row);
  }
  const std::string file = defined ? get_text(row.file, sizeof row.file) : std::string();
  if (!defined || !plain_file_name(file)) {
    show("audit_row_bad_def", name);
    return 0;
  }
  // The file name as the table directory writes it: "opheada" is "ophead.a".
  const std::string dotted = file.substr(0, file.size() - 1) + "." + file.back();
  const std::string path = buildpath(get_text(row.directory_key, sizeof row.directory_key).c_str(), dotted.c_str());
  // Taken from the audit table's own row, so the head is already included.
  const int length = static_cast<int>(dictionary::get_number(row.record_length, sizeof row.record_length - 1));
  int handle = -1;
  // Opening is the test for existence. A held table exists and is in use elsewhere, so it counts
  // as success; another negative status leads to creating the file and opening it once more.
  int status = AOpen(path.c_str(), name.c_str(), kReading, &handle, 0, 0);
  if (status < 0 && status != dbstatus::table_held) {
    status = dbi_gencreate(path.c_str(), name.c_str(), 0, length, 0, 0, 0, kImageKeyLength, 0, 0);
    if (status >= 0) status = AOpen(path.c_str(), name.c_str(), kUpdating, &handle, 0, 0);
  }
  // The open only proved that the file is there. A held table gave no open handle, so there is
  // nothing to close for it.
  if (status >= 0) dbi_close(handle, 0);
  if (status >= 0 || status == dbstatus::table_held) return 1;
  show("audit_row_failed", name);
  return 0;
}

namespace {
// The data file layer makes the row-image table of every table it audits
// when "AUALL" is "YES".
void make_row_image_table(const char* table_name20) {
  // The result is not needed here: without a fitting definition the file step reports that and
  // creates nothing.
  AudCreateRowDef(table_name20);
  AudCreateRowFile(table_name20);
}
// Initialised at program start for its side effect of handing the function to the data file layer;
// the variable itself is not read.
[[maybe_unused]] const bool row_image_table_registered =
    datafile_upper_calls().make_row_image_table.provide(make_row_image_table);
}  // namespace
