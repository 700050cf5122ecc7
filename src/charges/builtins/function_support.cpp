// The start of a built-in function's call and the values functions return.
#include "src/charges/builtins/function_support.h"

#include <cstdio>
#include <string>

#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"

// Gives the built-in functions their common start and their return values. A function binds its
// parameters through cg_start_call, returning the result at once on false, then reads its slots
// and builds its answer with one of the value makers. Work that reads tables runs inside
// cg_value_unless_read_failed.
bool cg_start_call(const char* name, int count, TokenValue* slots, LinkedList* parameters, TokenValue* result) {
  cg_trace("%s: STARTED\n", name);
  if (count == 0 || CGBindParameters(count, slots, parameters, result)) return true;
  CGReportParameterError(tv_integer(*result), name);
  return false;
}

// The pointer is to the slot's own text, valid only until SetVariable binds that slot again.
const char* cg_slot_text(const TokenValue& slot) {
  const char* text = slot.type == tvtype::text ? tv_text(slot) : nullptr;
  return text ? text : "";
}

TokenValue cg_value_unless_read_failed(const std::function<TokenValue()>& work) {
  // Comparing counts ignores earlier failures: 2 before and 2 after keeps the value, 3 after
  // discards it.
  const int failed_before = cg_failed_read_count();
  TokenValue value = work();
  if (cg_failed_read_count() == failed_before) return value;
  CGFreeTokenValue(&value);
  return cg_error_value(cg_call_error::table_failed);
}

TokenValue cg_error_value(int code) {
  TokenValue value{};
  tv_set_integer(value, tvtype::error, code);
  return value;
}

TokenValue cg_sum_value(double sum) {
  TokenValue value{};
  tv_set_number(value, cg_round_value(sum));
  return value;
}

TokenValue cg_boolean_value(bool flag) {
  TokenValue value{};
  tv_set_integer(value, tvtype::boolean, flag ? 1 : 0);
  return value;
}

TokenValue cg_text_value(const char* text, int n) {
  const std::string copy = n < 0 ? std::string(text ? text : "") : std::string(text ? text : "").substr(0, static_cast<std::size_t>(n));
  TokenValue value{};
  tv_set_text(value, CGStrDup(copy.c_str()));
  return value;
}
