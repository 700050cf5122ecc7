// Product configurations' headers (ophdcon.m) and their look-up, which
// order-line entry offers on the product field.
#pragma once

#include <cstddef>
#include "src/discounts/configurations/configuration_rows.h"

// From the start code: code, indicator, description and decimals. -1 when
// the operator chose one with F9 (its header in *row), else 0 with *row
// left as it was.
int config_browse(ophdcon_rec* row, const char* start_code);

// The configuration look-up from the product text (at least 62 bytes): non-
// zero when one was chosen, the text then holding its code ("%-20.20s") and,
// from byte 21, its description.
int config_browse_pick(char* product);
