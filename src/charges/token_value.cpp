// Reading, setting and copying typed values.
#include "src/charges/token_value.h"

#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"

// Typed values hold a type letter and eight raw bytes, and the typed reads and writes here go
// through memcpy because the packed struct puts the payload at offset 1, where a double or a
// pointer would be misaligned. The readers do not look at the type letter, so the caller must test
// it first; the setters write letter and payload together. A text payload is a pointer the value
// owns, which the copy and free functions release with CGFree.
double tv_number(const TokenValue& value) {
  double number;
  std::memcpy(&number, value.payload, sizeof number);
  return number;
}

std::int32_t tv_integer(const TokenValue& value) {
  std::int32_t integer;
  std::memcpy(&integer, value.payload, sizeof integer);
  return integer;
}

char* tv_text(const TokenValue& value) {
  char* text;
  std::memcpy(&text, value.payload, sizeof text);
  return text;
}

void tv_set_number(TokenValue& value, double number) {
  value.type = tvtype::number;
  std::memcpy(value.payload, &number, sizeof number);
}

// The integer fills four of the eight bytes, so the payload is cleared first; otherwise bytes 4 to
// 7 would keep part of an earlier double or pointer.
void tv_set_integer(TokenValue& value, char type, std::int32_t integer) {
  value.type = type;
  std::memset(value.payload, 0, sizeof value.payload);
  std::memcpy(value.payload, &integer, sizeof integer);
}

// Stores the pointer itself, not a copy, and does not free a text the value held before;
// CGCopyTokenValue saves the old pointer first for this reason.
void tv_set_text(TokenValue& value, char* text) {
  value.type = tvtype::text;
  std::memcpy(value.payload, &text, sizeof text);
}

double cg_round_value(double value) { return vemoround(value, cg_value_decimals, 0); }

int CGCopyTokenValue(TokenValue* destination, const TokenValue* source) {
  if (!destination || !source) return 0;
  if (destination == source) return -1;
  // The new text is made before the old one goes, in case both are one text.
  char* old_text = destination->type == tvtype::text ? tv_text(*destination) : nullptr;
  if (source->type == tvtype::text) {
    const char* text = tv_text(*source);
    tv_set_text(*destination, text ? CGStrDup(text) : nullptr);
  } else {
    *destination = *source;
  }
  CGFree(old_text);
  return -1;
}

void CGSetUndefined(TokenValue* value) {
  value->type = tvtype::undefined;
  std::memset(value->payload, 0, sizeof value->payload);
}

// The value turns undefined once its text is freed, so a second call returns at the type test and
// does not free twice.
void CGFreeTokenValue(TokenValue* value) {
  if (value->type != tvtype::text) return;
  CGFree(tv_text(*value));
  CGSetUndefined(value);
}

void DisplayTokenValue(const TokenValue* value, const char* caption) {
  if (!CGDebugOn()) return;
  const auto label = [caption](const char* prefix) { return std::string(prefix) + (caption ? caption : ""); };
  switch (value->type) {
    case tvtype::boolean:
      cg_trace("DisplayTokenValue: %s : %s\n", label("BOOLEAN: ").c_str(), tv_integer(*value) ? "TRUE" : "FALSE");
      break;
    case tvtype::date: {
      char date[9];
      cg_trace("DisplayTokenValue: %s : %s\n", label("DATE: ").c_str(), datconv(date, tv_integer(*value)));
      break;
    }
    case tvtype::error:
      cg_trace("DisplayTokenValue: %s : %d\n", label("ERROR: ").c_str(), tv_integer(*value));
      break;
    case tvtype::number:
      cg_trace("DisplayTokenValue: %s : %f\n", label("NUMERIC: ").c_str(), tv_number(*value));
      break;
    case tvtype::text: {
      const char* text = tv_text(*value);
      cg_trace("DisplayTokenValue: %s : %s\n", label("STRING: ").c_str(), text ? text : "");
      break;
    }
    case tvtype::undefined:
      cg_trace("DisplayTokenValue: %s : %c\n", label("UNDEFINED: ").c_str(), value->type);
      break;
    // A value never set, with type byte 0, ends here too; its payload is not read.
    default:
      cg_trace("DisplayTokenValue: %s : ????\n", label("UNKNOWN TYPE: ").c_str());
  }
}
