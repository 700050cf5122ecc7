// One token valued from one data row: a combined token by its solver, an
// engine variable, a number or a text read from its table's row, or its own
// text; level-1 values taken from and put into the token value cache.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/calculation_state.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/dataset/criteria_dataset.h"
#include "src/charges/dictionary/dictionary_access.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int not_a_number = -15;     // a number read from a flag or a date
constexpr int later_not_a_text = -17; // a later column of a text token

bool calculating_undefined() { return cgglob.CalculationMode == 1; }

bool token_elements_blank_text(const char* text) { return trimmed_right(text).empty(); }

void set_error(TokenValue& value, int code) {
  CGFreeTokenValue(&value);
  tv_set_integer(value, tvtype::error, code);
}

// The row of the token's table in the data row, with the table's description.
const char* row_of(const token_list_rec& token, LinkedList* data_row, LinkedList* path, DbTable** description) {
  *description = nullptr;
  if (!list_created(data_row) || !path) return nullptr;
  cg_entity_rec* entity = GetEntityInfoFromDataRow(data_row, path, description, token.table);
  return entity ? entity->row : nullptr;
}

// UNITVAL and CURRVAL: the first column as a number.
void number_value(token_list_rec& token, LinkedList* data_row, LinkedList* path) {
  DbTable* description = nullptr;
  const char* row = row_of(token, data_row, path, &description);
  CGColumnValue(&token.value, description, token.columns[0], row);
  switch (token.value.type) {
    case tvtype::boolean:
    case tvtype::date:
      set_error(token.value, not_a_number);
      break;
    case tvtype::text: {
      const bool empty = token_elements_blank_text(tv_text(token.value));
      const double number = std::atof(tv_text(token.value));
      CGFreeTokenValue(&token.value);
      if (!(empty && calculating_undefined())) tv_set_number(token.value, number);
      break;
    }
    default:
      break;
  }
}

// The text kinds: the columns' texts, each padded to its width, joined.
void text_value(token_list_rec& token, LinkedList* data_row, LinkedList* path) {
  DbTable* description = nullptr;
  const char* row = row_of(token, data_row, path, &description);
  std::string joined;
  for (int n = 0; n < token_columns && token.columns[n][0]; ++n) {
    TokenValue column{};
    CGColumnValue(&column, description, token.columns[n], row);
    if (column.type != tvtype::text) {
      if (n > 0) {
        CGFreeTokenValue(&column);
        set_error(token.value, later_not_a_text);
      } else if (token.kind == token_kind::condition) {
        token.value = column;
      } else {
        CGFreeTokenValue(&column);
        set_error(token.value, not_a_number);
      }
      return;
    }
    const int width = CGTextColumnLength(description, token.columns[n]);
    char* text = tv_text(column);
    char* padded = static_cast<char*>(CGAlloc(static_cast<std::size_t>(width) + 1, 1));
    std::snprintf(padded, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width, text ? text : "");
    joined += padded;
    CGFree(padded);
    CGFreeTokenValue(&column);
  }
  if (token_elements_blank_text(joined.c_str()) && calculating_undefined()) return;
  tv_set_text(token.value, CGStrDup(joined.c_str()));
}

bool level_one(LinkedList* path, const token_list_rec& token) { return path && CGTokenLevel(path, &token) == 1; }

// A cached value of the token for the calculation entity into its value.
bool from_cache(token_list_rec& token) {
  LinkedList* cached = cg_cached_tokens(cgglob.CalculationEntity);
  token_list_rec record;
  if (!cached || !token.text || !CGFindToken(token.text, cached, &record)) return false;
  CGFreeTokenValue(&token.value);
  CGCopyTokenValue(&token.value, &record.value);
  return true;
}

// Values every part in order, writing each back; false when one fails.
// *undefined when, calculating with undefined values, a part is "U".
bool solve_parts(token_list_rec& token, LinkedList* data_row, LinkedList* path, bool* undefined) {
  *undefined = false;
  token_list_rec part;
  for (const char* mode = "F"; list_read(token.sub_tokens, mode, 0, nullptr, &part); mode = "N") {
    token_list_rec work = part;
    work.value = TokenValue{};
    const int solved = SolveTokenElements(&work, data_row, path, 0);
    list_read(token.sub_tokens, "D", 0, part.sequence, &part);
    CGFreeTokenValue(&part.value);
    part.value = work.value;
    list_rewrite(token.sub_tokens, &part);
    if (!solved) return false;
    if (calculating_undefined() && part.value.type == tvtype::undefined) {
      *undefined = true;
      return true;
    }
  }
  return true;
}

}  // namespace

int SolveTokenElements(token_list_rec* token, LinkedList* data_row, LinkedList* path, int solve_parts_flag) {
  const bool on_master = level_one(path, *token);
  if (on_master && from_cache(*token)) return -1;
  const bool has_parts = list_created(token->sub_tokens);
  if (solve_parts_flag && has_parts) {
    bool undefined = false;
    if (!solve_parts(*token, data_row, path, &undefined)) return 0;
    if (undefined) {
      CGFreeTokenValue(&token->value);
      CGSetUndefined(&token->value);
      return -1;
    }
  }
  CGFreeTokenValue(&token->value);
  CGSetUndefined(&token->value);
  const bool has_table = token->table[0] != '\0', has_column = token->columns[0][0] != '\0';
  if (has_parts || token->kind == token_kind::special || token->kind == token_kind::scheme ||
      (has_table && !has_column)) {
    if (!CalcValOfCombSpecialOrSchemeToken(token)) return 0;
  } else if (has_column && !has_table) {
    if (!CGInternalTokenValue(token)) return 0;
  } else {
    switch (token->kind) {
      case token_kind::unit_value:
      case token_kind::currency_value:
        number_value(*token, data_row, path);
        break;
      case token_kind::unit_value_qualifier:
      case token_kind::conversion_qualifier:
      case token_kind::currency_value_qualifier:
      case token_kind::date_value_qualifier:
      case token_kind::condition:
        text_value(*token, data_row, path);
        break;
      case token_kind::unit_code:
      case token_kind::unit_code_qualifier:
      case token_kind::currency_code:
      case token_kind::literal_parameter:
        tv_set_text(token->value, CGStrDup(token->text ? token->text : ""));
        break;
      default:
        break;
    }
  }
  if (on_master) CGCacheTokenValue(token, cgglob.CalculationEntity);
  return -1;
}
