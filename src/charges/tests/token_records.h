// For the charge engine's tests: token records with parts whose values are
// already solved, as the token value sets hand them to the solvers.
#pragma once

#include <cstdio>
#include <initializer_list>

#include "src/charges/engine_memory.h"
#include "src/charges/rule_lists.h"
#include "src/charges/token_list.h"
#include "src/charges/token_value.h"
#include "src/datafile/list/linked_list.h"

namespace token_records {

inline TokenValue number(double value) {
  TokenValue v{};
  tv_set_number(v, value);
  return v;
}

inline TokenValue text(const char* value) {
  TokenValue v{};
  tv_set_text(v, CGStrDup(value));
  return v;
}

inline TokenValue none() { return TokenValue{}; }

// A part: its kind, its text as written and its value (the part owns it).
struct Part {
  int kind;
  const char* text;
  TokenValue value;
};

// A token of the kind with its parts (none: no part list), freed with it.
class Token {
 public:
  Token(const char* text, int kind, std::initializer_list<Part> parts = {}, const char* table = "") {
    record.text = CGStrDup(text);
    record.kind = kind;
    std::snprintf(record.table, sizeof record.table, "%s", table);
    if (parts.size() == 0) return;
    record.sub_tokens = CGNewTokenList();
    create_token_list(record.sub_tokens);
    int n = 0;
    for (const Part& part : parts) {
      token_list_rec sub{};
      sequence_key(sub.sequence, ++n);
      std::snprintf(sub.group, sizeof sub.group, "000");
      sub.text = CGStrDup(part.text);
      sub.kind = part.kind;
      sub.value = part.value;
      list_write(record.sub_tokens, &sub);
    }
  }
  ~Token() {
    CGFree(record.text);
    CGFreeTokenValue(&record.value);
    CGFreeTokenList(record.sub_tokens);
  }
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  double number() const { return tv_number(record.value); }
  token_list_rec record{};
};

}  // namespace token_records
