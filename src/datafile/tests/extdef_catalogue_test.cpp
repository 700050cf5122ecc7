// The extension definitions as data: counts, sizes, the four main records and
// the consistency of every column with its extension record and row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension_tables.h"
#include "src/datafile/extensions/fxi.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"

TEST(ExtensionCatalogue, CountsDefinitionsBaseTablesAndRowKeyTables) {
  int base_tables = 0, row_key = 0, initialisers = 0;
  std::set<FxInitialiser> tables_with_initialiser;
  for (const FxDefinition* definition : FxDefinitionsAll()) {
    base_tables += definition->files[1] >= 0 ? 2 : 1;
    row_key += definition->row_key.row_key;
    for (const FxTableDef& table : definition->tables) initialisers += table.initialiser != nullptr;
  }
  EXPECT_EQ(FxDefinitionsAll().size(), 153u);
  EXPECT_EQ(base_tables, 155);
  EXPECT_EQ(row_key, 41);
  // stkaudt.m is declared under both stock audit definitions without one.
  EXPECT_EQ(initialisers, 37);
}

TEST(ExtensionCatalogue, FindsDefinitionsByBaseFileNumber) {
  struct Case {
    int file;
    std::uint32_t x_size, base_size;
    std::size_t tables;
  } cases[] = {{44, 522, 1059, 16}, {45, 413, 899, 13}, {18, 749, 1302, 18}, {8, 343, 1734, 13},
               {64, 401, 2459, 2},  {648, 401, 2459, 2}, {1025, 45, 45, 1}, {242, 60, 403, 2}};
  for (const Case& c : cases) {
    const FxDefinition* definition = FxDefinitionOf(c.file);
    ASSERT_NE(definition, nullptr) << c.file;
    EXPECT_EQ(definition->x_size, c.x_size) << c.file;
    EXPECT_EQ(definition->base_size.size, c.base_size) << c.file;
    EXPECT_EQ(definition->tables.size(), c.tables) << c.file;
  }
  EXPECT_EQ(FxDefinitionOf(64), FxDefinitionOf(648));
  EXPECT_NE(FxDefinitionOf(339), FxDefinitionOf(596));  // prpj.m twice, each its own
  EXPECT_EQ(FxDefinitionOf(0), nullptr);
  EXPECT_EQ(FxDefinitionOf(1220), nullptr);
  EXPECT_NE(FxDefinitionOf(242)->base_key, nullptr);  // nltran.m keys its rows its own way
}

// Every column lies inside its extension record and after the key field of
// its row; columns of one definition share bytes only under the same name.
TEST(ExtensionCatalogue, ColumnsFitTheirRecordsAndRows) {
  for (const FxDefinition* definition : FxDefinitionsAll()) {
    const std::string base = FileName(definition->files[0]);
    std::string owner(definition->x_size, '\0');
    std::set<std::string> names_seen;
    for (const FxTableDef& table : definition->tables) {
      std::set<std::string> names;
      const bool own_entry = definition->row_key.row_key && table.file == definition->files[0];
      for (const FxColumnDef& column : table.columns) {
        const std::string name = std::string(column.name).substr(0, FX_NAME_LENGTH);
        EXPECT_TRUE(names.insert(name).second) << base << " " << name;
        EXPECT_LE(column.x_offset + column.width, static_cast<int>(definition->x_size)) << base << " " << name;
        if (!own_entry) {
          EXPECT_GE(column.row_offset, definition->key_width) << base << " " << name;
        }
        for (int byte = column.x_offset; byte < column.x_offset + column.width; ++byte) {
          if (owner[byte] != '\0') {
            EXPECT_TRUE(names_seen.count(name)) << base << " " << name << " at " << byte;
          }
          owner[byte] = 1;
        }
      }
      names_seen.insert(names.begin(), names.end());
    }
  }
}

TEST(ExtensionCatalogue, RowKeyDefinitionsDeclareThemselvesFirstAndAlways) {
  for (const FxDefinition* definition : FxDefinitionsAll()) {
    if (!definition->row_key.row_key) continue;
    ASSERT_FALSE(definition->tables.empty());
    EXPECT_EQ(definition->tables[0].file, definition->files[0]);
    EXPECT_EQ(definition->tables[0].active.join, FxJoin::one);
    EXPECT_EQ(definition->tables[0].active.terms[0], FxSwitch::always);
  }
  EXPECT_TRUE(FxDefinitionOf(1025)->row_key.copy);   // cheqlan.m: the record is the row
  EXPECT_FALSE(FxDefinitionOf(157)->row_key.copy);
  EXPECT_NE(FxDefinitionOf(157)->row_key.key_function, nullptr);  // KeysSAD
}

TEST(ExtensionCatalogue, RecordsMatchTheirDefinitions) {
  // (file, extension table, column, offset in the record struct)
  struct Case {
    int base, table;
    const char* column;
    std::size_t offset;
  } cases[] = {
      {44, 179, "partial_release", offsetof(ophead_xstruct, partial_release)},
      {44, 1015, "oa_address", offsetof(ophead_xstruct, oa_address)},
      {44, 1034, "planning_status", offsetof(ophead_xstruct, planning_status)},
      {45, 180, "partial_release", offsetof(opdet_xstruct, partial_release)},
      {45, 1033, "planning_status", offsetof(opdet_xstruct, planning_status)},
      {18, 1029, "ban_vehicle_type", offsetof(slcust_xstruct, ban_vehicle_type)},
      {18, 1181, "chq_currency", offsetof(slcust_xstruct, chq_currency)},
      {8, 889, "orig_stkey", offsetof(stock_xstruct, orig_stkey)},
      {8, 1153, "wo_review", offsetof(stock_xstruct, wo_review)},
  };
  for (const Case& c : cases) {
    const FxDefinition* definition = FxDefinitionOf(c.base);
    bool found = false;
    for (const FxTableDef& table : definition->tables) {
      if (table.file != c.table) continue;
      for (const FxColumnDef& column : table.columns)
        if (std::strcmp(column.name, c.column) == 0) {
          EXPECT_EQ(static_cast<std::size_t>(column.x_offset), c.offset) << c.column;
          found = true;
        }
    }
    EXPECT_TRUE(found) << c.base << " " << c.column;
  }
  EXPECT_EQ(sizeof(ophead_xstruct), FxDefinitionOf(44)->x_size);
  EXPECT_EQ(sizeof(opdet_xstruct), FxDefinitionOf(45)->x_size);
  EXPECT_EQ(sizeof(slcust_xstruct), FxDefinitionOf(18)->x_size);
  EXPECT_EQ(sizeof(stock_xstruct), FxDefinitionOf(8)->x_size);
}

TEST(ExtensionCatalogue, ActivationsJoinTheirSwitches) {
  const FxDefinition* lines = FxDefinitionOf(45);
  const FxActivation& analysis = lines->tables[5].active;  // opdetpg.m
  EXPECT_EQ(lines->tables[5].file, 503);
  EXPECT_EQ(analysis.join, FxJoin::any);
  EXPECT_EQ(analysis.terms[0], FxSwitch::UsingDA0512);
  EXPECT_EQ(analysis.terms[1], FxSwitch::ProjectDA0609);
  EXPECT_EQ(analysis.terms[2], FxSwitch::UsingDA0263);
  EXPECT_EQ(analysis.terms[3], FxSwitch::none);
  // slcashmc.m declares three columns only while UsingDA0848 is off.
  int conditional = 0;
  for (const FxTableDef& table : FxDefinitionOf(488)->tables)
    for (const FxColumnDef& column : table.columns) conditional += column.unless == FxSwitch::UsingDA0848;
  EXPECT_EQ(conditional, 3);
}

namespace {

// The registered definition that describes a table file, as FileDbt finds it.
const dictionary::TableDefinition* definition_of_file(const std::string& file) {
  for (const dictionary::TableDefinition& table : dictionary::registered_tables())
    if (table.file == file) return &table;
  return nullptr;
}

}  // namespace

// Building a table's extension information describes every active extension
// table, so each extension table of the catalogue needs a dictionary
// definition, and its columns must lie where the extension definition puts
// them (an owner's text column may leave its terminator out).
TEST(ExtensionCatalogue, EveryExtensionTableHasAnAgreeingDictionaryDefinition) {
  for (const FxDefinition* definition : FxDefinitionsAll()) {
    for (const FxTableDef& table : definition->tables) {
      if (definition->row_key.row_key && table.file == definition->files[0]) continue;
      const std::string where = std::string(FileName(table.file)) + " of " + FileName(definition->files[0]);
      const dictionary::TableDefinition* described = definition_of_file(FileName(table.file));
      if (!described) {
        ADD_FAILURE() << "no dictionary definition for " << where;
        continue;
      }
      for (const FxColumnDef& column : table.columns) {
        const std::string name = std::string(column.name).substr(0, FX_NAME_LENGTH);
        auto found = std::find_if(described->columns.begin(), described->columns.end(),
                                  [&](const dictionary::ColumnDef& c) { return c.name == name; });
        if (found == described->columns.end()) {
          ADD_FAILURE() << where << ": no column " << name;
          continue;
        }
        EXPECT_EQ(found->offset, column.row_offset) << where << " " << name;
        EXPECT_TRUE(found->length == column.width || (found->type == 1 && found->length == column.width - 1))
            << where << " " << name << " length " << found->length << " width " << column.width;
      }
    }
  }
}

TEST(ExtensionCatalogue, GeneratedDefinitionsKeyTheirRowsByTheBaseKey) {
  const dictionary::TableDefinition* history_project = definition_of_file("stkhstsr.m");
  ASSERT_NE(history_project, nullptr);
  EXPECT_EQ(history_project->file_number, 1156);
  EXPECT_EQ(history_project->directory_key, FileKeyDir(1156));
  EXPECT_EQ(history_project->record_length, 36 + 22);
  ASSERT_EQ(history_project->keys.size(), 1u);
  EXPECT_EQ(dictionary::key_pairs_of(*history_project)[0].length, 36);
  // Types: the history's prices are amounts, a pension row's days numbers.
  const dictionary::TableDefinition* prices = definition_of_file("sthsts.m");
  ASSERT_NE(prices, nullptr);
  EXPECT_EQ(prices->columns[1].name, "nett_price");
  EXPECT_EQ(prices->columns[1].type, 5);
  const dictionary::TableDefinition* pension = definition_of_file("pypensx.m");
  ASSERT_NE(pension, nullptr);
  EXPECT_EQ(pension->columns[1].type, 3);
  // A column name longer than 20 characters is cut, as the column map cuts it.
  const dictionary::TableDefinition* transport = definition_of_file("slcsttp.m");
  ASSERT_NE(transport, nullptr);
  EXPECT_EQ(transport->columns[4].name, "def_transport_priori");
  // Owners' definitions stand; a file two base tables share is defined once.
  for (int file : ExtensionTablesOwnerDefined())
    EXPECT_EQ(dictionary::registered_file(file)->description.rfind("Extension columns of", 0), std::string::npos);
  EXPECT_EQ(definition_of_file("stkaudt.m")->description, "Extension columns of stkaud.m");
}
