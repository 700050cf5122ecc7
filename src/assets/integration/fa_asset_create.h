// An asset made from an addition template when the invoice or order line
// that names it is posted: a new main asset under a number of its own, or a
// component of an existing asset. The asset row, the template marked used,
// the asset history and the counters it took stand or fall together (in
// the caller's transaction when one is open); the additions list and the
// log follow the commit.
#pragma once

#include <cstdio>

#include "src/assets/fixed_assets/fa_settings.h"

// Carries out the template (8 characters). invoice_key names the posted row
// in the log; a rate other than 0 and 1 converts the template's amounts from
// invoice currency. 1 when the asset was written, else 0 (with its message).
int fa_asset_create(const char* template_no, const char* invoice_key, double rate, const fa_context& context,
                    FILE* log);
