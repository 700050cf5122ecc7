// For the charge engine's tests: stored charges of an order or its lines,
// as rows of a repository list or as fixture text of cgrepos.m.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/repository/charge_repository.h"

namespace repository_rows {

// A charge of the entity ("OPORD") under the scheme (rule 0001, charge code
// scheme + "0001", year 2015, period 01).
struct Charge {
  char active;
  const char* charge_class;
  const char* entity;
  int sequence;
  const char* scheme;
  const char* line_or_order;
  double value;        // transaction currency
  double base = 0;
  const char* charge_type = "";
  const char* rate_code = "";  // with the rate-detail sequence 0001
};

inline std::string charge_code(const char* scheme) {
  char code[9];
  std::snprintf(code, sizeof code, "%-4.4s0001", scheme);
  return code;
}

inline cgrepos_rec row(const Charge& c) {
  cgrepos_rec r{};
  std::memcpy(r.repos_key1, CGRepKey(c.active, c.charge_class, "OPORD", c.entity, CGRepSequenceText(c.sequence)),
              sizeof r.repos_key1);
  std::memcpy(r.repos_key2, CGRepPeriodKey("2015", "01", c.scheme, "0001", charge_code(c.scheme).c_str()),
              sizeof r.repos_key2);
  std::memcpy(r.repos_key3, CGEntitySchemeKey("OPORD", c.entity, c.scheme), sizeof r.repos_key3);
  std::snprintf(r.lineord, sizeof r.lineord, "%s", c.line_or_order);
  std::snprintf(r.chg_type, sizeof r.chg_type, "%s", c.charge_type);
  std::snprintf(r.rcode, sizeof r.rcode, "%s", c.rate_code);
  std::snprintf(r.rcodedet, sizeof r.rcodedet, "%s", c.rate_code[0] ? "0001" : "");
  r.trancurrval = c.value;
  r.baseval = c.base;
  return r;
}

inline std::string text(const Charge& c) {
  const cgrepos_rec r = row(c);
  char values[128];
  std::snprintf(values, sizeof values, "tran_curr_value %.7f\nbase_value %.7f\n", c.value, c.base);
  return "row\nrepos_key1 \"" + std::string(r.repos_key1) + "\"\nrepos_key2 \"" + r.repos_key2 +
         "\"\nrepos_key3 \"" + r.repos_key3 + "\"\nline_order \"" + c.line_or_order + "\"\ncharge_type \"" +
         c.charge_type + "\"\nrate_code \"" + r.rcode + "\"\nrate_code_detail \"" + r.rcodedet + "\"\n" + values;
}

}  // namespace repository_rows
