// Extension definitions: for every base table with extension tables, its
// extension record size, base row size, row-key settings and, per extension
// table, when it is active and where each column lies. `FileExtensionDef`
// builds a table's `Fxi` from its definition.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "src/datafile/extensions/extdef_switch.h"
#include "src/datafile/extensions/fxi.h"

// When an extension table is active: one switch, or two to four joined by
// "or" (any) or "and" (all), evaluated left to right until settled.
enum class FxJoin : std::uint8_t { one, any, all };
struct FxActivation {
  FxJoin join;
  FxSwitch terms[4];
};
constexpr FxActivation fx_on(FxSwitch term) { return {FxJoin::one, {term}}; }
template <class... More>
constexpr FxActivation fx_any(FxSwitch first, More... more) { return {FxJoin::any, {first, more...}}; }
template <class... More>
constexpr FxActivation fx_all(FxSwitch first, More... more) { return {FxJoin::all, {first, more...}}; }

// What a column holds, for the extension table's dictionary definition: a
// text (the default), an amount (a double, or an array of them) or a 32-bit
// number. The columns of a row-key table's own entry keep the text default:
// that table's owner defines its dictionary columns.
enum FxColumnType : std::uint8_t { fx_text, fx_amount, fx_number };

// One column: name (cut to 20 characters when stored), offset in the
// extension record, offset in the extension row, width in bytes, type;
// declared only while the `unless` switch is off (none: always declared).
struct FxColumnDef {
  const char* name;
  std::int32_t x_offset;
  std::int32_t row_offset;
  std::int32_t width;
  FxColumnType type = fx_text;
  FxSwitch unless = FxSwitch::none;
};

// One extension table of a definition, in declaration order.
struct FxTableDef {
  std::int32_t file;
  FxActivation active;
  FxInitialiser initialiser;
  FxHook hook;
  std::span<const FxColumnDef> columns;
};

// A base row size that depends on a setting: the SQL database layout
// (`Ansisql`) or the converted stock audit tables (`STAuditNTConverted`).
enum class FxSizeRule : std::uint8_t { fixed, sql_layout, stock_audit_nt };
struct FxBaseSize {
  std::uint32_t size;
  std::uint32_t alternative = 0;  // the size when the rule holds
  FxSizeRule rule = FxSizeRule::fixed;
};

// Row-key settings: the table is seen only through its xstruct; its first
// extension table is the base table itself.
struct FxRowKeyDef {
  bool row_key = false;
  bool copy = false;  // the whole row is copied to and from the xstruct start
  FxKeyFunction key_function = nullptr;
};

struct FxDefinition {
  std::int32_t files[2];  // the base table, and a second sharing the definition (else -1)
  std::uint32_t x_size;
  FxBaseSize base_size;
  FxRowKeyDef row_key;
  FxBaseKeyFunction base_key;  // null: the extension rows are keyed by the primary key
  std::int32_t key_width;      // the key field that begins every extension row
  std::span<const FxTableDef> tables;
};

// The definitions by subject.
std::span<const FxDefinition> FxDefinitionsOrders();
std::span<const FxDefinition> FxDefinitionsCustomerStock();
std::span<const FxDefinition> FxDefinitionsRowKey();
std::span<const FxDefinition> FxDefinitionsSalesStock();
std::span<const FxDefinition> FxDefinitionsPurchasing();

// Every definition in the order of the subjects above; needs no catalogue, so
// it serves while the program loads.
std::vector<const FxDefinition*> FxDefinitionsDeclared();

// The definition of a base table, or null when it has none.
const FxDefinition* FxDefinitionOf(int file);

// Every definition, in order of base file number.
std::span<const FxDefinition* const> FxDefinitionsAll();

// Runs a definition: with no `Fxi` it only answers 1 when the file number has
// a definition (0 otherwise); with one it fills it, and a file number without
// a definition ends the run with "No file extension definition specified for
// " and the table name.
int FileExtensionDef(int file, FxInfo* fxi);

// The base row size of a definition for this run.
std::uint32_t FxBaseSizeOf(const FxDefinition& definition);

// 1 when the activation holds for this run, else 0.
int FxActivationOn(const FxActivation& activation);
