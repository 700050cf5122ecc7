// Running an extension definition: the count of its extension tables, or the
// filling of a table's extension information from the catalogue.
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/upper_calls.h"

// Turns the constant extension definitions into the `FxInfo` a base table works with.
// `FileExtensionDef` looks the definition up and, given an `FxInfo`, sizes and initialises it,
// then walks the definition's tables and the info's entries side by side. For each table it
// settles whether it is active, copies the initialiser and hook, and gathers the columns into one
// shared list that is handed to the entry before the next table starts. `FxBaseSizeOf` supplies
// the base row size, which for a few tables depends on a setting of the run. A missing definition
// or a column beyond its row ends the run.
std::uint32_t FxBaseSizeOf(const FxDefinition& definition) {
  const FxBaseSize& size = definition.base_size;
  switch (size.rule) {
    // The journal table 205, for example, is defined as {3487, 1303, sql_layout}: its base row
    // counts 1303 bytes when `Ansisql()` holds and 3487 otherwise.
    case FxSizeRule::sql_layout: return Ansisql() ? size.alternative : size.size;
    case FxSizeRule::stock_audit_nt: {
      return datafile_upper_calls().stock_audit_converted() ? size.alternative : size.size;
    }
    // There is no default case, so a compiler with switch warnings on can point at a rule added to
    // the enum but not handled here; at run time such a rule would end up with the plain size.
    case FxSizeRule::fixed: break;
  }
  return size.size;
}

// Entries are filled strictly in the order of the definition's tables, so entry n describes the
// nth `FxTableDef` whatever switches are on. The steps depend on each other: entry count, then
// `FXInit`, then per table `FXDisk`, the columns and the transfer.
int FileExtensionDef(int file, FxInfo* fxi) {
  const FxDefinition* definition = FxDefinitionOf(file);
  // This test has to come before the abort below: a caller that only asks whether a definition
  // exists gets 0 for a missing one instead of ending the run.
  if (!fxi) return definition != nullptr;
  if (!definition) aborterr((std::string("No file extension definition specified for ") + FileName(file)).c_str());

  // The count is stored before `FXInit` runs because that call gets no table count among its
  // arguments; the loop below steps through exactly this many entries.
  fxi->entry_count = static_cast<std::int32_t>(definition->tables.size());
  FxColumnList columns;
  // `columns` is the one list that the `FXCol` calls below add to, and the returned pointer is the
  // first entry, from which the loop steps forward.
  FxEntry* entry = FXInit(fxi, definition->x_size, FxBaseSizeOf(*definition), columns);
  // Only row-key definitions make this call. The second argument is -1 when the whole row is
  // copied to and from the start of the xstruct, and 0 when it is not; the key function may be
  // null.
  if (definition->row_key.row_key) FXRowKey(fxi, definition->row_key.copy ? -1 : 0, definition->row_key.key_function);
  fxi->base_key_function = definition->base_key;
  // The buffer only lends its addresses: nothing here reads or writes its bytes. It is released on
  // return, so nothing kept in `fxi` may point into it.
  std::vector<char> xstruct(definition->x_size);  // the column calls take addresses
  for (const FxTableDef& table : definition->tables) {
    // `FXDisk` must come first for each table, since the entry's `active`, `rolled` and `row` are
    // read straight after it.
    FXDisk(fxi, entry, table.file, FxActivationOn(table.active));
    // The count follows the entry's own flag after `FXDisk`, not the switch result passed in.
    // Nothing here sets it back to zero, so it has to be zero by the time the loop starts.
    if (entry->active) ++fxi->active_count;
    entry->initialiser = table.initialiser;
    entry->hook = table.hook;
    // A rolled entry gets its columns even when it is not active and so is not in the active
    // count. An entry that is neither keeps its initialiser and hook but adds no columns.
    if (entry->active || entry->rolled) {
      const std::vector<char>& row = entry->row;
      for (const FxColumnDef& column : table.columns) {
        // A column with an `unless` switch is left out while that switch is on. `none` is tested
        // first because it means there is no condition; the single switch is wrapped by `fx_on` so
        // that the same evaluation serves tables and columns.
        if (column.unless != FxSwitch::none && FxActivationOn(fx_on(column.unless))) continue;
        // A column may end exactly at the end of the row but not beyond it. `wo_review` of table
        // 1153 lies at 36 with width 2, so its row needs at least 38 bytes. The test comes before
        // the addresses are formed, and the cast keeps the comparison signed.
        if (column.row_offset + column.width > static_cast<int>(row.size())) {
          aborterr((std::string("Extension file ") + std::to_string(table.file) + " : column " + column.name +
                    " lies outside its row")
                       .c_str());
        }
        // Record and row positions are each passed as an address together with the start of its
        // buffer, so the distance between the two is the offset. For `excise_type` of table 194
        // these distances are 13 in the record and 26 in the row, with width 11.
        FXCol(columns, column.name, xstruct.data() + column.x_offset, xstruct.data(),
              row.data() + column.row_offset, row.data(), column.width, table.file);
      }
    }
    // This runs for inactive tables too, with no columns gathered for them. The loop never clears
    // the list itself, so keeping one table's columns out of the next entry rests on this call.
    TransferFXCols(entry, columns);
    // The step is taken for inactive tables as well; skipping it would shift every later
    // definition onto the wrong entry.
    ++entry;
  }
  return 1;
}
