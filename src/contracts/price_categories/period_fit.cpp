// Whether a price or allowance period fits the charge period of its charge.
#include "src/contracts/price_categories/period_fit.h"

#include <cmath>
#include <cstring>

// Accepts a period in the charge period's own unit whose whole count is a multiple of the
// charge's: against 3, 6 fits but 7 and 2 do not. A charge count below 1 is refused before it can
// divide.
int PeriodFitsCharge(const contract_period& period, const contract_period& charge_period) {
  if (std::strncmp(period.unit, charge_period.unit, 3) != 0) return periodfit::other_unit;
  const double whole = std::trunc(period.count), base = std::trunc(charge_period.count);
  if (charge_period.count > period.count || base <= 0 || std::fmod(whole, base) != 0) return periodfit::not_multiple;
  return periodfit::fits;
}

// The zero test comes first, so an allowance without a period passes whatever its unit.
bool AllowanceFitsCharge(const contract_period& allowance, const contract_period& charge_period) {
  return allowance.count == 0 || PeriodFitsCharge(allowance, charge_period) == periodfit::fits;
}
