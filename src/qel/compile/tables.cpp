#include "src/qel/compile/tables.h"

#include <new>

#include <map>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

std::map<const sym_entry*, const DbTable*>& table_descriptions() {
  thread_local std::map<const sym_entry*, const DbTable*> kept;
  return kept;
}

}  // namespace

type_node* dbtoqeltype(int column_type, int length) {
  const basic_types& b = basic();
  switch (column_type) {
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
  if (sym_entry* known = sym_lookup(name); known && known->kind == V_TABLE && table_description(known)) {
    return known;
  }
  *Geterrcode() = 0;
  DbTable* description = db_describe(name, nullptr);
  if (!description) {
    const int status = *Geterrcode();
    if (status != -2 && status != 0) comp_abandon("cannot read the description of table `%s' (status %d)", name, status);
    return nullptr;
  }
  type_node* record = new_record_type(static_cast<int>(description->columns.size()));
  int index = 0;
  for (const DbColumn& column : description->columns) {
    auto* field = new (qel_alloc(sizeof(symbol), "table field")) symbol{};
    field->name = intern(column.name.c_str());
    field->type = dbtoqeltype(column.type, column.length);
    if (!field->type) field->type = basic().text;
    record->fields[index++] = field;
  }
  // A table symbol is declared quietly: a table may share a name with a column.
  auto* table = static_cast<sym_entry*>(qel_alloc(sizeof(sym_entry), "table symbol"));
  *table = sym_entry{};
  table->base.name = intern(name);
  table->base.type = record;
  table->kind = V_TABLE;
  table->at = current_position();
  table->line = table->at.line;
  sym_insert(table);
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
}

}  // namespace qel
