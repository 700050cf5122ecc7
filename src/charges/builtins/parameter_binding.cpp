// Binding a call's parameters into a function's own slots: type checks,
// conversion of literal texts, and the report of a binding error.
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/token_kinds.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Fills a function's slots from its parameter list in list order and turns a failure into an error
// value in the result. CGBindParameters hands each parameter to SetVariable, which checks its type
// and converts literal texts where needed. The functions here return 0 through fail, and
// cg_start_call then has CGReportParameterError report the code.
int fail(TokenValue* result, int code) {
  tv_set_integer(*result, tvtype::error, code);
  return 0;
}

int binding_failed(TokenValue* result, int code) {
  cg_trace("SetVariable: Error [%d]\n", code);
  return fail(result, code);
}

bool bindable(char type) {
  return type == tvtype::boolean || type == tvtype::date || type == tvtype::number || type == tvtype::text;
}

// The literal text converted to the slot's type: true with the value.
bool convert_literal(const char* text, char type, TokenValue* value) {
  switch (type) {
    // No text is refused here: one without a leading number gives 0.
    case tvtype::boolean: tv_set_integer(*value, type, std::atoi(text)); return true;
    case tvtype::date: {
      const long day = datchk(text);
      if (day < 0) return false;
      tv_set_integer(*value, type, static_cast<std::int32_t>(day));
      return true;
    }
    case tvtype::number: {
      double number = 0;
      if (numchk(text, &number, cg_value_decimals) < 0) return false;
      tv_set_number(*value, number);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// The slot changes only after all checks have passed, so a refused parameter leaves it as it was.
int SetVariable(TokenValue* slot, cg_parameter_rec* parameter, TokenValue* result) {
  cg_trace("SetVariable: Parm list type [%c], Type to be set [%c]\n", parameter->value.type, slot->type);
  if (!bindable(slot->type)) return binding_failed(result, cg_call_error::bad_parameter);
  const bool literal = parameter->kind == token_kind::literal_parameter && parameter->value.type == tvtype::text;
  if (literal) CGStripQuotes(tv_text(parameter->value));
  TokenValue value = parameter->value;
  if (value.type != slot->type) {
    // Only literals convert: a literal "12" binds to a number slot as 12, while a computed text
    // "12" gives parameter_type.
    if (!literal || slot->type == tvtype::text || !convert_literal(tv_text(value) ? tv_text(value) : "", slot->type, &value))
      return binding_failed(result, cg_call_error::parameter_type);
  }
  if (slot->type == tvtype::text) {
    // The slots are static in their functions and still hold the previous call's text, which is
    // freed first. The new copy lets the parameter list be freed independently.
    CGFree(tv_text(*slot));
    tv_set_text(*slot, CGStrDup(tv_text(value)));
  } else {
    std::memcpy(slot->payload, value.payload, sizeof slot->payload);
  }
  return 1;
}

int CGBindParameters(int count, TokenValue* slots, LinkedList* parameters, TokenValue* result) {
  int bound = 0;
  cg_parameter_rec parameter;
  for (const char* mode = "F"; list_created(parameters) && list_read(parameters, mode, 0, nullptr, &parameter);
       mode = "N") {
    // Checked before binding so that nothing is written past the last slot: with a count of 2, a
    // third parameter fails here.
    if (bound >= count) return fail(result, cg_call_error::parameter_count);
    if (!SetVariable(&slots[bound], &parameter, result)) return 0;
    ++bound;
  }
  // Catches too few parameters, including a list that was never created when the function expects
  // some.
  if (bound != count) return fail(result, cg_call_error::parameter_count);
  return 1;
}

void CGReportParameterError(int error_code, const char* function_name) {
  const char* key = error_code == cg_call_error::bad_parameter    ? "bad_parameter"
                    : error_code == cg_call_error::parameter_type ? "parameter_type"
                    : error_code == cg_call_error::parameter_count ? "parameter_count"
                                                                   : "unknown_error";
  CGReportError(cg_message(key, {function_name}).c_str());
}
