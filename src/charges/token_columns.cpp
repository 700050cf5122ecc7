// The table and columns each token of a list is read from: the cross-reference
// rows of the token for the charge class being calculated and the option
// name, else those that serve every class.
#include <cstdio>
#include <cstring>

#include "src/charges/calculation_state.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/charges/rule_elements.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/charges/token_tables.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr std::size_t xref_prefix = 44;  // class (4), option (20), token (20)

bool needs_columns(int kind) {
  switch (kind) {
    case token_kind::unit_value:
    case token_kind::unit_value_qualifier:
    case token_kind::conversion_qualifier:
    case token_kind::currency_value:
    case token_kind::currency_value_qualifier:
    case token_kind::special:
    case token_kind::condition:
      return true;
    default:
      return false;
  }
}

// Reads the rows of the key into the record, counting them; false when there
// are more than ten or the table failed.
bool read_columns(const char* prefix, token_list_rec& record, int& count) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  cgtkxref_rec row;
  count = 0;
  for (const char* mode = "D";; mode = "N") {
    if (!CGReadTokenXref(mode, key, &row)) {
      if (cg_read_failed()) return false;
      if (*mode == 'D') continue;
      return true;
    }
    if (std::strncmp(key, prefix, xref_prefix) != 0) return true;
    if (++count > token_columns) {
      cg_trace("\nGetTokenColumnInfo: Error 1   : [%d]\n", count);
      return false;
    }
    if (count == 1) std::snprintf(record.table, sizeof record.table, "%.20s", row.table_name);
    std::snprintf(record.columns[count - 1], sizeof record.columns[0], "%.20s", row.column_name);
  }
}

// Looks the token's columns up, those of the class being calculated first:
// -1 found, 0 failed.
int look_up_columns(const char* name, const char* option_name, token_list_rec& record, int& count) {
  char prefix[xref_prefix + 1];
  std::snprintf(prefix, sizeof prefix, "%-4.4s%-20.20s%-20.20s", cgglob.ChargeClass, option_name, name);
  if (!read_columns(prefix, record, count)) return 0;
  if (count > 0) return -1;
  std::snprintf(prefix, sizeof prefix, "%-4.4s%-20.20s%-20.20s", "", option_name, name);
  if (!read_columns(prefix, record, count)) return 0;
  if (count > 0) return -1;
  cg_trace("\nGetTokenColumnInfo: Error 2   : [%d]\n", count);
  cg_trace("\nGetTokenColumnInfo: Error 2   : [%s]\n", prefix);
  return 0;
}

}  // namespace

int GetTokenColumnInfo(LinkedList* tokens, const char* option_name) {
  if (!list_created(tokens)) return 0;
  token_list_rec record;
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N") {
    std::memset(record.table, 0, sizeof record.table);
    std::memset(record.columns, 0, sizeof record.columns);
    int count = 0;
    if (!record.sub_tokens && needs_columns(record.kind) &&
        !look_up_columns(token_name_without_prefix(record.text), option_name, record, count)) {
      cg_trace("\nGetTokenColumnInfo: Returning (read [%d])\n", count);
      return 0;
    }
    list_rewrite(tokens, &record);
  }
  return -1;
}
