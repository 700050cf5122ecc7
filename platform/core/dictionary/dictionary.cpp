// Registration of table definitions and their checks.
#include "platform/core/dictionary/dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace dictionary {
namespace {

// validate accepts numbers up to this one, and -1 for a table without a number.
constexpr int kHighestFileNumber = 1219;
constexpr std::size_t kNameWidth = 20;

std::vector<TableDefinition>& tables() {
  // Made at the first call, because Registration objects in other source files add tables during
  // load, when a plain global here might not be constructed yet.
  static std::vector<TableDefinition> list;
  return list;
}

const ColumnDef* find_column(const TableDefinition& d, const std::string& name) {
  for (const auto& c : d.columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string check_key(const TableDefinition& d, const KeyDef& k) {
  if (k.name.empty() || k.name.size() > kNameWidth) return "key name '" + k.name + "' is empty or too long";
  if (k.columns.empty() || k.columns.size() > 8) return "key " + k.name + " needs 1 to 8 columns";
  // Negative until the first column is seen, which may start anywhere in the record.
  int next = -1;
  for (const auto& name : k.columns) {
    const ColumnDef* c = find_column(d, name);
    if (!c) return "key " + k.name + " names an unknown column " + name;
    if (next >= 0 && c->offset != next) return "columns of key " + k.name + " are not adjacent";
    // The byte just past this column, where the next must begin: after offset 0 and length 10,
    // only offset 10 will do. key_pairs_of relies on this to describe a key by one offset and one
    // length.
    next = c->offset + c->length;
  }
  return "";
}

}  // namespace

// Writes the number zero-padded with a closing zero byte: 42 in a width of 5 becomes "0042". The
// width must be 1 to 32, and the value must fit in width - 1 characters, its sign included.
void put_number(char* field, std::size_t width, long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", static_cast<int>(width - 1), value);
  for (std::size_t i = 0; i + 1 < width; ++i) field[i] = text[i];
  field[width - 1] = '\0';
}

// Ends at the first zero byte or the width, then drops trailing blanks, so it undoes padded for a
// text that fitted and had no trailing blanks of its own.
std::string get_text(const char* field, std::size_t width) {
  std::size_t n = 0;
  while (n < width && field[n] != '\0') ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

long get_number(const char* field, std::size_t width) {
  // The field may lack a zero byte, so it is copied into a string that ends with one. A blank
  // field gives 0.
  return std::atol(std::string(field, width).c_str());
}

// Gives exactly width characters, cut or blank-filled, with no zero byte counted among them.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Returns the first fault found. Columns are checked before keys, so the key checks work on
// offsets and lengths known to lie in the record.
std::string validate(const TableDefinition& d) {
  const std::string where = "table " + d.name + ": ";
  if (d.name.empty() || d.name.size() > kNameWidth) return where + "name empty or longer than 20";
  if (d.file.empty() || d.file.size() > kNameWidth + 1) return where + "file name empty or too long";
  if (d.file_number < -1 || d.file_number > kHighestFileNumber) return where + "file number outside 0-1219";
  if (d.description.size() > 60) return where + "description longer than 60";
  if (std::string("SUTGA").find(d.kind) == std::string::npos) return where + "kind not S, U, T, G or A";
  if (d.record_length <= 0) return where + "no record length";
  std::set<std::string> names;
  for (const auto& c : d.columns) {
    if (c.name.empty() || c.name.size() > kNameWidth) return where + "column name '" + c.name + "' empty or too long";
    if (!names.insert(c.name).second) return where + "column " + c.name + " defined twice";
    // A column may end exactly at the record's end: in a record of 128, offset 120 takes a length
    // of 8 but not 9. Columns may overlap, as nothing here forbids it.
    if (c.offset < 0 || c.length <= 0 || c.offset + c.length > d.record_length)
      return where + "column " + c.name + " lies outside the record";
  }
  if (d.keys.empty() || d.keys.size() > 8) return where + "needs 1 to 8 keys";
  for (const auto& k : d.keys) {
    std::string fault = check_key(d, k);
    if (!fault.empty()) return where + fault;
  }
  // Only the name, the target's name and the column counts are checked; the joined table need not
  // be registered yet.
  for (const auto& j : d.joins) {
    if (j.name.empty() || j.name.size() > kNameWidth || j.to_table.empty() ||
        j.from_columns.size() > 8 || j.to_columns.size() > 8)
      return where + "join " + j.name + " is malformed";
  }
  return "";
}

void register_table(TableDefinition definition) {
  std::string fault = validate(definition);
  for (const auto& t : tables()) {
    if (t.name == definition.name) fault = "table " + t.name + " registered twice";
    // Tables with the number -1 are left out of this test, so any number of them can be
    // registered.
    if (definition.file_number >= 0 && t.file_number == definition.file_number)
      fault = "file number " + std::to_string(t.file_number) + " registered twice";
  }
  if (!fault.empty()) aborterr(("dictionary: " + fault).c_str());
  // The list may move its elements as it grows, so pointers from registered or registered_file
  // must not be kept across a later registration.
  tables().push_back(std::move(definition));
}

const TableDefinition* registered(const std::string& name) {
  for (const auto& t : tables()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Meant for numbers from 0 up: -1 would give the first table that has no number.
const TableDefinition* registered_file(int file_number) {
  for (const auto& t : tables()) {
    if (t.file_number == file_number) return &t;
  }
  return nullptr;
}

const std::vector<TableDefinition>& registered_tables() { return tables(); }

std::string default_path(const TableDefinition& d) {
  std::string dir = d.directory_key.empty() ? std::string(Get_mdpath())
                                             : system_directory(d.directory_key.c_str());
  return dir + "/" + d.file;
}

bool stored_as_text(int type) {
  switch (type) {
    case 3: case 5: case 6: case 7: case 9: case 11: case 12: case 51: case 52: case 58: case 59: return false;
    // A type not listed counts as text, including 4, 8 and 10, whose numbers are kept as digits,
    // and 53, a date kept as text.
    default: return true;
  }
}

std::vector<const ColumnDef*> key_text_columns(const TableDefinition& d) {
  std::vector<const ColumnDef*> columns;
  // Without the flag the list is empty, so no column is reported for padding.
  if (!d.blank_padded_keys) return columns;
  for (const auto& k : d.keys)
    for (const auto& name : k.columns) {
      const ColumnDef* c = find_column(d, name);
      // A column shared by two keys is listed once. The pointers lead into the definition and last
      // no longer than its column list.
      if (c && stored_as_text(c->type) && std::find(columns.begin(), columns.end(), c) == columns.end())
        columns.push_back(c);
    }
  return columns;
}

// Needs a definition that passed validate, because the column lookups are used without a null
// check. Columns at offset 0 with length 10 and offset 10 with length 6 give one pair of offset 0
// and length 16. The pairs keep the order of the keys.
std::vector<KeyPair> key_pairs_of(const TableDefinition& d) {
  std::vector<KeyPair> pairs;
  for (const auto& k : d.keys) {
    const ColumnDef* first = find_column(d, k.columns.front());
    int length = 0;
    for (const auto& name : k.columns) length += find_column(d, name)->length;
    pairs.push_back({first->offset, length, k.unique});
  }
  return pairs;
}

int create_table(const std::string& name, const char* path, bool replace) {
  const TableDefinition* d = registered(name);
  // An unregistered name creates nothing; the status is both returned and left in the global error
  // code.
  if (!d) return *Geterrcode() = dbstatus::missing;
  std::string where = path ? std::string(path) : default_path(*d);
  return dbi_gencreate_keys(where.c_str(), d->name.c_str(), 1, d->record_length, replace ? -1 : 0, 1,
                            key_pairs_of(*d));
}

}  // namespace dictionary
