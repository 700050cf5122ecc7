// For the charge engine's tests: a company holding the tables the tokeniser
// and token resolution read (schemes, tokens, their columns, criteria,
// currencies, units), empty unless rows are given.
#pragma once

#include <map>
#include <string>

#include "src/charges/engine_lifecycle.h"
#include "tools/run_company.h"

// The rows of each table, by table file name ("cgtoken.m").
using ChargeRows = std::map<std::string, std::string>;

// A cgtoken.m row of the token and kind word.
inline std::string token_row(const std::string& name, const std::string& kind_word) {
  return "row\ntoken_name \"" + name + "\"\nkind_word \"" + kind_word + "\"\n";
}

inline std::string charge_fixture(const ChargeRows& rows, const std::string& system_keys = "") {
  std::string text = system_keys;
  for (const char* table : {"cgchgsch.m", "cgtoken.m", "cgtkxref.m", "cgcrit.m", "cencur.m", "stunitd.m"}) {
    text += std::string("table ") + table + "\n";
    if (auto found = rows.find(table); found != rows.end()) text += found->second;
  }
  return text;
}

class ChargeCompany : public fixture::RunCompany {
 public:
  explicit ChargeCompany(const std::string& tag, const ChargeRows& rows = {}, const std::string& system_keys = "")
      : fixture::RunCompany(charge_fixture(rows, system_keys), tag) {}
  // The engine ends with the company, as a program's end ends it: its maps,
  // rule lists and caches are freed.
  ~ChargeCompany() { CGTerminate(); }
};
