// Internal variables: the fields of the calculation in progress that rule
// texts read by name, and the value a token naming them receives.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/unaligned.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/builtins/function_support.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"

namespace {

// Gives a token the value of the calculation fields that its columns name. CGInternalTokenValue
// lets gathered_value look up each name and join the values that value_of makes, then
// value_for_kind accepts, converts or refuses the outcome for the token's kind. The table points
// into cgglob, so each call sees the fields as they stand at that moment.
struct InternalVariable {
  const char* name;
  char type;         // "S" a text of the length, "I" a 32-bit integer
  const void* value;
  // For "S" the width the text is padded or cut to; value_of does not use it for integers.
  int length;
};

const std::array<InternalVariable, 19>& internal_variables() {
  static const std::array<InternalVariable, 19> table{{
      {"OptionName", 'S', cgglob.OptionName, 20},
      {"CalculationEntity", 'S', cgglob.CalculationEntity, 20},
      {"ChargeClass", 'S', cgglob.ChargeClass, 4},
      {"ChargeScheme", 'S', cgglob.ChargeScheme, 4},
      {"SystemDate", 'S', cgglob.SystemDate, 10},
      {"TransactionCurrency", 'S', cgglob.TransactionCurrency, 3},
      {"BaseCurrency", 'S', cgglob.BaseCurrency, 3},
      {"EntityQualifier", 'S', cgglob.EntityQualifier, 5},
      {"EffectiveDate", 'S', cgglob.EffectiveDate, 8},
      {"Year", 'S', cgglob.Year, 4},
      {"Period", 'S', cgglob.Period, 2},
      {"CurrencyType", 'S', cgglob.CurrencyType, 2},
      {"CalculationMode", 'I', &cgglob.CalculationMode, 4},
      {"Account", 'S', cgglob.Account, 8},
      {"Item", 'S', cgglob.Item, 20},
      {"EntityKey", 'S', cgglob.EntityKey, 40},
      {"LineOrOrder", 'S', cgglob.LineOrOrder, 1},
      {"EmptyString", 'S', "", 0},
      {"PrintingGroup", 'S', cgglob.PrintingGroup, 4},
  }};
  return table;
}

// The comparison is exact, including case. The pointer stays valid because the table is static.
const InternalVariable* find_variable(const char* name) {
  for (const InternalVariable& variable : internal_variables())
    if (std::string(variable.name) == name) return &variable;
  return nullptr;
}

// The variable's value by its type.
TokenValue value_of(const InternalVariable& variable) {
  TokenValue value{};
  std::int32_t integer = 0;
  switch (variable.type) {
    case 'S': {
      const std::string text(static_cast<const char*>(variable.value));
      char* copy = static_cast<char*>(CGAlloc(static_cast<std::size_t>(variable.length) + 1, 1));
      // Pads with blanks to the full length, so joined texts keep fixed positions: a ChargeClass
      // of "AB" becomes "AB" and two blanks. The extra byte allocated is for the terminator.
      std::snprintf(copy, static_cast<std::size_t>(variable.length) + 1, "%-*.*s", variable.length, variable.length,
                    text.c_str());
      tv_set_text(value, copy);
      break;
    }
    case 'I':
    case 'L':
      // The integer becomes a number value, the type that value_for_kind passes unchanged for unit
      // and currency values.
      std::memcpy(&integer, variable.value, sizeof integer);
      tv_set_number(value, integer);
      break;
    case 'N': tv_set_number(value, load_unaligned(static_cast<const double*>(variable.value))); break;
    case 'B':
    case 'D':
    case 'E':
      std::memcpy(&integer, variable.value, sizeof integer);
      tv_set_integer(value, variable.type, integer);
      break;
    case 'U': CGSetUndefined(&value); break;
    default:
      CGReportError(cg_message("cg_bad_internal", {variable.name}).c_str());
      value = cg_error_value(cg_call_error::bad_internal_value);
  }
  return value;
}

// The value of the token's column names joined: the first value, each
// further one a text added to a text.
TokenValue gathered_value(const token_list_rec& token) {
  TokenValue value{};
  CGSetUndefined(&value);
  // Stops at the first empty column. A name not in the table is passed over, and if none is known
  // the value stays undefined.
  for (int n = 0; n < token_columns && token.columns[n][0]; ++n) {
    const InternalVariable* variable = find_variable(token.columns[n]);
    if (!variable) continue;
    TokenValue next = value_of(*variable);
    // The value takes over what next holds, so next is not freed here. An error replaces whatever
    // was gathered so far.
    if (n == 0 || next.type == tvtype::error) {
      CGFreeTokenValue(&value);
      value = next;
    } else if (value.type == tvtype::text && next.type == tvtype::text) {
      // Joined before either text is freed, as it reads both: BaseCurrency "GBP" and Period "03"
      // give "GBP03".
      const std::string joined = std::string(tv_text(value)) + tv_text(next);
      CGFreeTokenValue(&value);
      CGFreeTokenValue(&next);
      tv_set_text(value, CGStrDup(joined.c_str()));
    } else {
      // Only texts join: Period followed by CalculationMode, a number, ends here.
      CGFreeTokenValue(&value);
      CGFreeTokenValue(&next);
      value = cg_error_value(cg_call_error::cannot_join);
    }
    // Going on would let a following text replace this error's code with cannot_join.
    if (value.type == tvtype::error) break;
  }
  return value;
}

// The value as the token's kind takes it.
TokenValue value_for_kind(int kind, TokenValue value) {
  // Takes over the value: it is either handed back or freed here.
  switch (kind) {
    case token_kind::unit_value:
    case token_kind::currency_value:
      if (value.type == tvtype::number) return value;
      if (value.type == tvtype::text) {
        // Text that does not start with a number gives 0, not an error.
        const double number = std::atof(tv_text(value));
        CGFreeTokenValue(&value);
        TokenValue converted{};
        tv_set_number(converted, number);
        return converted;
      }
      break;
    case token_kind::unit_value_qualifier:
    case token_kind::unit_code_qualifier:
    case token_kind::conversion_qualifier:
    case token_kind::currency_value_qualifier:
    case token_kind::date_value_qualifier:
      if (value.type == tvtype::text) return value;
      break;
    // A condition takes any type, even an undefined or error value.
    case token_kind::condition: return value;
    default: break;
  }
  // Errors from gathering also end here for the other kinds, so cannot_join becomes
  // bad_internal_value.
  CGFreeTokenValue(&value);
  return cg_error_value(cg_call_error::bad_internal_value);
}

}  // namespace

int CGInternalTokenValue(token_list_rec* token) {
  TokenValue value{};
  CGSetUndefined(&value);
  // Any other token keeps the undefined value, which only a condition accepts.
  if (token->kind != token_kind::special && token->columns[0][0] && !token->table[0]) value = gathered_value(*token);
  CGFreeTokenValue(&token->value);
  token->value = value_for_kind(token->kind, value);
  return token->value.type == tvtype::error ? 0 : 1;
}
