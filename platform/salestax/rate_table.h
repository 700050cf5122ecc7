// The engine's rate table as a company holds it: one row a VAT code with
// its rate (percent), in the company's master data directory.
#pragma once

#include <cstddef>

struct salestax_rate_rec {
  char vat_code[4];  // the code, blank-padded to 3 characters
  char filler[4];
  double rate;  // percent
};
static_assert(sizeof(salestax_rate_rec) == 16);

inline constexpr const char* salestax_rate_table = "salestax_rate";

namespace salestax {

// Loads the rates of the company's rate table into the engine, in place of
// those it held: 0, -2 when the company holds no rate table (the engine then
// has no rates), or the storage status that failed the read (the rates read
// before it are kept).
int load_company_rates();

}  // namespace salestax
