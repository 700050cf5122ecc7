// The period held in contract rows: a count followed by its unit code.
#pragma once

#pragma pack(push, 1)

// Units "000" unlimited, "001" days, "002" weeks, "003" months, "004" years.
struct contract_period {
  double count;
  char unit[4];
};
static_assert(sizeof(contract_period) == 12);

#pragma pack(pop)
