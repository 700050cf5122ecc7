// Writing report values into row columns.
#include "src/qel/column_write.h"

#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "src/qel/diagnostics.h"

namespace qel {

namespace {

// A companion column of the own row written from a text.
void column_write_text(const DbColumn* column, void* row, const std::string& name, const char* text) {
  // A link may leave a companion unnamed; that one, or one the table does not have, is skipped
  // without an error.
  if (name.empty()) return;
  const DbColumn* companion = db_findcol(column->table, name.c_str());
  if (!companion) return;
  // A null code, as the readers give for a blank companion, is written as an empty text.
  _db_col_write(companion, static_cast<char*>(row) + companion->offset, text ? text : "");
}

}  // namespace

int _col_write(const DbColumn* column, void* place, const rval* slot) {
  int status = -1;
  switch (column->type) {
    case 1: case 61: status = _db_col_write(column, place, slot->text); break;
    case 6: status = _db_col_write(column, place, &slot->money->amount); break;
    case 12: status = _db_col_write(column, place, &slot->unit->amount); break;
    // Passes the slot's own address, since these types keep their value in the slot, the
    // counterpart of col_read's default case.
    default: status = _db_col_write(column, place, slot);
  }
  if (status < 0) {
    badcase("_col_write");
    return 0;
  }
  return 1;
}

int col_write(const DbColumn* column, void* row, const rval* slot) {
  const dictionary::CompanionDef* link = column->companions;
  if (column->type == 6 && link) {
    // Checked before anything is written, so the run ends with the row unchanged.
    if (!link->code_table.empty()) qel_fatal(1, "col_write: cannot update foreign money code info");
    _col_write(column, static_cast<char*>(row) + column->offset, slot);
    // The codes follow the amount in the same row, so that moneycol_read finds the currency and
    // type that belong to it.
    column_write_text(column, row, link->code_column, slot->money->currency);
    column_write_text(column, row, link->type_column, slot->money->currency_type);
    return 1;
  }
  if (column->type == 12 && link) {
    if (!link->code_table.empty()) qel_fatal(1, "col_write: cannot update foreign unit info");
    _col_write(column, static_cast<char*>(row) + column->offset, slot);
    column_write_text(column, row, link->code_column, slot->unit->unit);
    const int decimals = slot->unit->decimals;
    // The companion holds a single character, the form unitcol_read expects: 3 decimals become
    // '3', and a negative count becomes a blank, which reads back as no override.
    const char override_dp[2] = {decimals < 0 ? ' ' : static_cast<char>('0' + decimals % 10), '\0'};
    column_write_text(column, row, link->decimals_column, override_dp);
    return 1;
  }
  // Money and unit columns without companions also come here, and their codes are not stored.
  return _col_write(column, static_cast<char*>(row) + column->offset, slot);
}

}  // namespace qel
