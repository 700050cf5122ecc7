// Reading row columns into report values.
#include "src/qel/column_read.h"

#include <cstdlib>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "src/qel/column_links.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/units.h"

namespace qel {

namespace {

// The interned code a companion column holds, or null when its first
// character is a blank (or it is empty).
const char* column_code(const linked_row& from, const std::string& column) {
  const std::string text = linked_text(from, column);
  if (text.empty() || text[0] == ' ') return nullptr;
  std::string code = text;
  // The first character is not blank here, so a last non-blank one is sure to exist: "EUR  "
  // becomes "EUR".
  code.erase(code.find_last_not_of(' ') + 1);
  // Interned because the local string ends with this call while the caller keeps the pointer.
  return code_intern(code.c_str());
}

}  // namespace

void col_read(const DbColumn* column, const void* row, rval* slot) {
  switch (column->type) {
    case 1: case 61:
      db_col_read(column, row, slot->text);
      return;
    case 6:
      moneycol_read(column, row, slot->money);
      return;
    case 12:
      unitcol_read(column, row, slot->unit);
      return;
    default:
      // The value is stored over the slot itself, not through one of its pointers.
      if (db_col_read(column, row, slot) < 0) badcase("col_read");
  }
}

void moneycol_read(const DbColumn* column, const void* row, money_rec* money) {
  db_col_read(column, row, &money->amount);
  // Both defaults are set before the companions are looked at, so that the early returns below
  // leave a complete record.
  money->currency = base_currency();
  money->currency_type = default_currency_type(nullptr, nullptr);
  const dictionary::CompanionDef* link = column->companions;
  if (!link) return;
  const linked_row own = own_row(column, row);
  const linked_row code = link->code_table.empty() ? own : read_linked_row(column, row, link->code_table,
                                                                           link->own_key, link->code_key);
  // With no code row the base currency and the general default type stand.
  if (!code.found) return;
  if (!link->code_column.empty()) {
    if (const char* currency = column_code(code, link->code_column)) money->currency = currency;
  }
  if (!link->type_column.empty()) {
    // The type comes from the own row even when the currency came from another table. A blank type
    // keeps the default, and the transaction type is then not consulted.
    if (const char* type = column_code(own, link->type_column)) money->currency_type = type;
    return;
  }
  const char* transaction_type = nullptr;
  // A transaction type fixed in the link goes before one read from a row, and saves that read.
  if (!link->transaction_type.empty()) {
    transaction_type = code_intern(link->transaction_type.c_str());
  } else {
    const linked_row tran = link->tran_table.empty() ? own
                                                     : read_linked_row(column, row, link->tran_table,
                                                                       link->tran_own_key, link->tran_key);
    // Without the transaction row the default set at the top stays, even if the link names a
    // module.
    if (!tran.found) return;
    if (!link->tran_column.empty()) transaction_type = column_code(tran, link->tran_column);
  }
  const char* module = link->module.empty() ? nullptr : code_intern(link->module.c_str());
  // Either argument may be null here: the module when the link has none, the transaction type when
  // its column is blank or not named.
  money->currency_type = default_currency_type(module, transaction_type);
}

int unitcol_read(const DbColumn* column, const void* row, unit_rec* unit) {
  db_col_read(column, row, &unit->amount);
  const dictionary::CompanionDef* link = column->companions;
  // -1 stands for no known decimals when the column has no companions.
  const int default_decimals = link ? link->default_decimals : -1;
  const linked_row own = own_row(column, row);
  const linked_row code = !link || link->code_table.empty()
                              ? own
                              : read_linked_row(column, row, link->code_table, link->own_key, link->code_key);
  if (!code.found) {
    // The amount has already been read and stays in the record, though the result is 0.
    unit->decimals = -1;
    unit->unit = nullptr;
    return 0;
  }
  unit->unit = link && !link->code_column.empty() ? column_code(code, link->code_column) : nullptr;
  char override_dp = ' ';
  if (link && !link->decimals_column.empty()) {
    // The override is taken from the row that holds the unit code, which may be the linked one.
    const std::string text = linked_text(code, link->decimals_column);
    override_dp = text.empty() ? ' ' : text[0];
  }
  // A blank means no override. With a unit whose entry has 2 decimals the result is 2; with no
  // unit, or one the lookup does not find, it is the column's default. An override of '3' gives 3
  // whatever the unit says.
  if (override_dp == ' ') {
    const unit_entry* entry = unit->unit ? qel_unit_lookup(unit->unit) : nullptr;
    unit->decimals = static_cast<std::int16_t>(entry ? entry->decimals : default_decimals);
  } else if (override_dp >= '0' && override_dp <= '9') {
    unit->decimals = static_cast<std::int16_t>(override_dp - '0');
  } else {
    qel_fatal(1, "unitcol_read: illegal override dp %c", override_dp);
  }
  return 1;
}

}  // namespace qel
