/*
 * Turns database tables into record types the compiler can use. table_describe fetches a
 * description, makes a field for each column, adds a second field for columns renamed by the field
 * list, and enters the result as a table symbol. The description is kept beside the symbol for
 * table_description, and copies of the renamed columns let table_field_column resolve the report's
 * names. This state is per thread and lasts until tables_reset, which also hands the descriptions
 * back.
 */
#include "src/qel/compile/tables.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// The keys are only compared as addresses, so tables_reset does not need the symbols to exist any
// more.
std::map<const sym_entry*, const DbTable*>& table_descriptions() {
  thread_local std::map<const sym_entry*, const DbTable*> kept;
  return kept;
}

// The field list for descriptions, loaded on the first description (and
// tried again on each while the file is missing), and the column copies
// that mapped fields read, under the name the report uses.
struct tables_ansi_state {
  std::vector<ansi_field> fields;
  bool loaded = false;
  std::deque<DbColumn> mapped_columns;  // stable addresses
  std::map<std::pair<std::string, std::string>, const DbColumn*> by_table_and_name;
};

tables_ansi_state& tables_ansi() {
  thread_local tables_ansi_state kept;
  return kept;
}

// The first token of a field-list line ends at a tab or blank, the second
// also at the end of the line; each is kept to its 20 characters.
bool tables_ansi_line(const std::string& line, ansi_field& field) {
  if (line.empty() || line[0] == '#' || line[0] == ' ') return false;
  const std::size_t first_end = line.find_first_of(" \t");
  if (first_end == std::string::npos || first_end == 0) return false;
  const std::size_t second = line.find_first_not_of(" \t", first_end);
  if (second == std::string::npos) return false;
  // The carriage return counts as an end here for lines closed by CR LF. "Total total_amt note"
  // maps column total_amt to the report name Total, and the rest is ignored.
  const std::size_t second_end = line.find_first_of(" \t\r", second);
  const std::string report = line.substr(0, first_end);
  const std::string database = line.substr(second, second_end == std::string::npos ? std::string::npos : second_end - second);
  if (database.empty()) return false;
  std::snprintf(field.report_name, sizeof field.report_name, "%.20s", report.c_str());
  std::snprintf(field.database_name, sizeof field.database_name, "%.20s", database.c_str());
  return true;
}

// The newest line mapping a database column, or null.
const ansi_field* tables_ansi_for_column(const std::vector<ansi_field>& fields, const std::string& column) {
  for (auto f = fields.rbegin(); f != fields.rend(); ++f) {
    // The stored name holds at most 20 characters, so a column with a longer name finds no
    // mapping.
    if (column == f->database_name) return &*f;
  }
  return nullptr;
}

}  // namespace

bool ansi_load(std::vector<ansi_field>& fields) {
  std::string path = Get_mdpath();
  if (!path.empty() && path.back() != '/') path += '/';
  path += "rw/rwlrwl.txt";
  std::ifstream file(rmc(path.c_str()));
  // False means only that the file could not be opened; an opened file without a usable line still
  // counts as loaded.
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    if (line.size() > kAnsiLineLength) line.resize(kAnsiLineLength);
    ansi_field field;
    if (tables_ansi_line(line, field)) fields.push_back(field);
  }
  return true;
}

const DbColumn* table_field_column(const DbTable* table, const char* field) {
  // A real column comes first; the mapped names are tried only when the table has none of that
  // name.
  if (const DbColumn* column = db_findcol(table, field)) return column;
  if (!table || !field) return nullptr;
  const auto& mapped = tables_ansi().by_table_and_name;
  const auto found = mapped.find({table->name, field});
  return found == mapped.end() ? nullptr : found->second;
}

type_node* dbtoqeltype(int column_type, int length) {
  const basic_types& b = basic();
  switch (column_type) {
    // String types are made anew because they carry a length; the other types are the shared ones
    // of basic(), and length is ignored for them.
    case 1: case 61: return new_string_type(length);
    case 2: case 3: case 4: case 50: case 51: case 52: return b.integer;
    case 5: case 60: case 62: return b.real;
    case 6: return b.money;
    case 7: case 8: case 53: case 54: case 55: case 56: case 57: return b.date;
    case 9: case 10: case 59: return b.time;
    case 11: case 58: return b.duration;
    case 12: return b.unit;
    default:
      comp_error("unknown column type %d in dbtoqeltype", column_type);
      return nullptr;
  }
}

sym_entry* table_describe(const char* name) {
  // A table described before is reused, unless a newer symbol of the same name hides it; then it
  // is described again.
  if (sym_entry* known = sym_lookup(name); known && known->kind == V_TABLE && table_description(known)) {
    return known;
  }
  *Geterrcode() = 0;
  DbTable* description = db_describe(name, nullptr);
  if (!description) {
    const int status = *Geterrcode();
    // The code was set to 0 before the call, so what it holds now comes from this call. Statuses 0
    // and -2 give the caller a null result to deal with; others abandon the compilation.
    if (status != -2 && status != 0) comp_abandon("cannot read the description of table `%s' (status %d)", name, status);
    return nullptr;
  }
  tables_ansi_state& ansi = tables_ansi();
  if (!ansi.loaded) ansi.loaded = ansi_load(ansi.fields);
  // A column the field list maps gets a second field under the report's
  // name; these follow the columns, the last column's first.
  std::vector<std::pair<const DbColumn*, const ansi_field*>> extra;
  for (const DbColumn& column : description->columns) {
    // Inserting at the front reverses the order. With columns a and b both mapped, the fields
    // become a, b, b's report name, a's report name. The pointers stay good because
    // description->columns is not changed here.
    if (const ansi_field* f = tables_ansi_for_column(ansi.fields, column.name)) extra.insert(extra.begin(), {&column, f});
  }
  type_node* record = new_record_type(static_cast<int>(description->columns.size() + extra.size()));
  int index = 0;
  const auto add_field = [&](const char* field_name, const DbColumn& column) {
    auto* field = new (qel_alloc(sizeof(symbol), "table field")) symbol{};
    field->name = intern(field_name);
    field->type = dbtoqeltype(column.type, column.length);
    // An unknown column type has been reported by now; text stands in so that the field is never
    // without a type.
    if (!field->type) field->type = basic().text;
    record->fields[index++] = field;
  };
  for (const DbColumn& column : description->columns) add_field(column.name.c_str(), column);
  for (const auto& [column, f] : extra) {
    add_field(f->report_name, *column);
    // The copy carries the report's name but is otherwise the database column. The map keeps its
    // address, which a deque does not move when it grows at the end.
    DbColumn& copy = ansi.mapped_columns.emplace_back(*column);
    copy.name = f->report_name;
    ansi.by_table_and_name[{description->name, copy.name}] = &copy;
  }
  // A table symbol is declared quietly: a table may share a name with a column.
  auto* table = static_cast<sym_entry*>(qel_alloc(sizeof(sym_entry), "table symbol"));
  *table = sym_entry{};
  table->base.name = intern(name);
  table->base.type = record;
  table->kind = V_TABLE;
  table->at = current_position();
  sym_insert(table);
  // Without this entry table_description would return null and the next call would describe the
  // table again.
  table_descriptions()[table] = description;
  return table;
}

const DbTable* table_description(const sym_entry* table) {
  auto found = table_descriptions().find(table);
  return found == table_descriptions().end() ? nullptr : found->second;
}

void tables_reset() {
  for (auto& [table, description] : table_descriptions()) db_undescribe(const_cast<DbTable*>(description));
  table_descriptions().clear();
  // The map and the copies it points to go together, and loaded is false again, so the next
  // description reads the field list afresh.
  tables_ansi() = tables_ansi_state{};
}

}  // namespace qel
