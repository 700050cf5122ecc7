// The one record of the charge calculation in progress.
#include "src/charges/calculation_state.h"

CGGlobal cgglob{};
int cg_unit_warning = 1;
