/*
 * Prints a value in its debug form by switching on its type code. Dates, times and durations are
 * first cast to text on the current value heap, so a heap must be set up; numbers are formatted
 * directly, and records call prval again for each field.
 */
#include "src/qel/run/value_dump.h"

#include "platform/core/output/log_internal.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"

namespace qel {
namespace {

constexpr const char* kDumpSource = "src\\qel\\exec\\dump";

// The length must hold the whole text, or its end is lost. A cast that gives null prints "[]".
void dump_as_text(std::FILE* stream, const val& v, int length) {
  const val text = val_cast(v, heap_str_type(length, current_heap()));
  std::fprintf(stream, "[%s]", val_isnull(text) ? "" : text.payload.text);
}

}  // namespace

void prval(std::FILE* stream, const val& v) {
  // Records skip the null test and go on to print their fields, where each null field shows as
  // `null' by itself.
  if (v.type->code == T_VOID || (v.type->code != T_REC && val_isnull(v))) {
    std::fputs("`null'", stream);
    return;
  }
  switch (v.type->code) {
    case T_STR: std::fprintf(stream, "\"%s\"", v.payload.text); break;
    case T_DATE: dump_as_text(stream, v, 10); break;
    case T_TIME: dump_as_text(stream, v, 8); break;
    // 16 characters: a negative duration's text ("-01d 02h 03m 04s") is one
    // longer than a positive one's and would lose its last letter.
    case T_DUR: dump_as_text(stream, v, 16); break;
    case T_FLOAT: std::fprintf(stream, "%f", v.payload.real); break;
    case T_INT: std::fprintf(stream, "%ld", static_cast<long>(v.payload.integer)); break;
    case T_CASH: {
      // Only the amount is printed. A currency that is not found falls back to the six decimals of
      // %f.
      const currency_entry* currency = currency_lookup(v.payload.money->currency);
      if (currency) std::fprintf(stream, "%.*f", currency->precision, v.payload.money->amount);
      else std::fprintf(stream, "%f", v.payload.money->amount);
      break;
    }
    case T_UNIT: {
      // Negative decimals mean that the quantity sets none, so the unit's own count applies: 2.5
      // in a unit with 3 decimals prints 2.500. With no known unit, %f is used.
      int decimals = v.payload.unit->decimals;
      if (decimals < 0) {
        const unit_entry* unit = v.payload.unit->unit ? qel_unit_lookup(v.payload.unit->unit) : nullptr;
        decimals = unit ? unit->decimals : -1;
      }
      if (decimals >= 0) std::fprintf(stream, "%.*f", decimals, v.payload.unit->amount);
      else std::fprintf(stream, "%f", v.payload.unit->amount);
      break;
    }
    case T_REC: {
      std::fputs("{ ", stream);
      for (int i = 0; v.type->fields && v.type->fields[i]; ++i) {
        if (i > 0) std::fputc(' ', stream);
        val field;
        field.type = v.type->fields[i]->type;
        // Copies the payload only; what it points to still belongs to the record.
        field.payload = *v.payload.fields[i];
        prval(stream, field);
      }
      std::fputs(" }", stream);
      break;
    }
    default: s_badcase(kDumpSource, __LINE__, "prval");
  }
}

}  // namespace qel
