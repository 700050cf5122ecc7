// Whether a longer contract period (a price or allowance period) fits a
// charge period: the same unit and a whole multiple of its count.
#pragma once

#include "src/contracts/tables/contract_period.h"

namespace periodfit {
constexpr int fits = 0;
constexpr int other_unit = 1;    // the units differ
constexpr int not_multiple = 2;  // shorter than the charge period, or no whole multiple of it
}  // namespace periodfit

// Compares the whole parts of both counts.
int PeriodFitsCharge(const contract_period& period, const contract_period& charge_period);
// An allowance period fits when its count is zero, or as PeriodFitsCharge.
bool AllowanceFitsCharge(const contract_period& allowance, const contract_period& charge_period);
