// The one record of the charge calculation in progress.
#include "src/charges/calculation_state.h"

#include <cstring>

// Holds the single zero-initialised calculation record that the charge routines share, and puts
// back its four entity fields while leaving lists, dates and currencies as they stand.
CGGlobal cgglob{};

void cg_restore_entity(const CGGlobal& saved) {
  std::memcpy(cgglob.OptionName, saved.OptionName, sizeof cgglob.OptionName);
  std::memcpy(cgglob.CalculationEntity, saved.CalculationEntity, sizeof cgglob.CalculationEntity);
  std::memcpy(cgglob.EntityQualifier, saved.EntityQualifier, sizeof cgglob.EntityQualifier);
  std::memcpy(cgglob.EntityKey, saved.EntityKey, sizeof cgglob.EntityKey);
}
int cg_unit_warning = 1;
