// Dictionary definitions of the extension tables, made from the extension
// definitions: a row holds the base row's key as text, blank-padded to the
// key column, then the columns at the row offsets the definition gives, so
// the columns are written down once.
#include "src/datafile/extensions/extension_tables.h"

#include <algorithm>
#include <set>
#include <string>

#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/fxi.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Registered by their owners: stkhst.m's cost and time rows, the stock queue's
// attribute, time and customs rows, the currency pair row, the works orders'
// project rows (read by project too), and the project transactions' link
// rows (read by link id too).
constexpr int owner_defined[] = {320, 448, 519, 520, 547, 838, 892, 1137};

dictionary::ColumnDef dictionary_column(const FxColumnDef& column) {
  dictionary::ColumnDef result{std::string(column.name).substr(0, FX_NAME_LENGTH), 1, column.row_offset,
                               column.width};
  if (column.type == fx_amount) {
    result.type = 5;
    result.decimals = 2;
  } else if (column.type == fx_number) {
    result.type = 3;
  }
  return result;
}

dictionary::TableDefinition extension_table(const FxDefinition& definition, const FxTableDef& table) {
  const std::string file_name = FileName(table.file);
  const char* directory_key = FileKeyDir(table.file);
  std::vector<dictionary::ColumnDef> columns{{"base_key", 1, 0, definition.key_width}};
  int record_length = definition.key_width;
  for (const FxColumnDef& column : table.columns) {
    columns.push_back(dictionary_column(column));
    record_length = std::max(record_length, column.row_offset + column.width);
  }
  return {table.file,
          file_name.substr(0, file_name.size() - 2),
          file_name,
          directory_key ? directory_key : "",
          std::string("Extension columns of ") + FileName(definition.files[0]),
          'S',
          record_length,
          std::move(columns),
          {{"i_base_key", {"base_key"}, true}},
          {},
          true};
}

const int registered = [] {
  int count = 0;
  for (dictionary::TableDefinition& table : ExtensionTableDefinitions(FxDefinitionsDeclared())) {
    dictionary::register_table(std::move(table));
    ++count;
  }
  return count;
}();

}  // namespace

int ExtensionTablesRegistered() { return registered; }

std::span<const int> ExtensionTablesOwnerDefined() { return owner_defined; }

std::vector<dictionary::TableDefinition> ExtensionTableDefinitions(std::span<const FxDefinition* const> definitions) {
  std::vector<dictionary::TableDefinition> tables;
  std::set<std::string> files_done;
  for (const FxDefinition* definition : definitions) {
    for (const FxTableDef& table : definition->tables) {
      if (definition->row_key.row_key && table.file == definition->files[0]) continue;
      if (std::find(std::begin(owner_defined), std::end(owner_defined), table.file) != std::end(owner_defined))
        continue;
      if (!files_done.insert(FileName(table.file)).second) continue;
      tables.push_back(extension_table(*definition, table));
    }
  }
  return tables;
}
