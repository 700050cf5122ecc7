// The period that purchase commitments are posted in.
#pragma once

#include "src/purchasing/settings/po_settings.h"

// "%02d%02d" (YYPP, 5 bytes) of the purchasing year and period of the
// settings; with projects installed, the project period "PRPERIOD" instead
// when its start in the financial calendar is later.
void commitment_period(const po_settings* settings, char* period);
