// The screen heading of the fixed-asset template entry.
#pragma once

#include "src/assets/fixed_assets/fa_settings.h"

// The fixed-asset period and the last run (or, once the module is "READY",
// the period it starts at) on the header's second line.
void fa_entry_header(const fa_context& context);
