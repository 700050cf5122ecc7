// The state of the asset shown on the disposal page of a template.
#pragma once

#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_settings.h"

// Shows the asset's capital cost, period, year and cumulative depreciation,
// written-down value adjustments, periods depreciated and (for a code of the
// "SLL" method) the periods of life left on the form; all blank without an
// asset (null).
void fa_disposal_values_show(const char* form, const famast_rec* asset, const fa_context& context);
