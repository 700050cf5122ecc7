// The selection screens of a planning batch.
#pragma once

#include "src/release/planning_export/planning_selection.h"

// The first screen of ranges (form "create_new_batch"); F6 the further
// ranges, F2 the look-ups. The batch gets today as its plan date when it has
// none; a new batch takes the plan date and description entered. 1 when
// accepted with F9 (the selection filled), 0 on F1.
int batch_selection_screen(tpexpb_rec& batch, tplan_selection* selection, bool new_batch);
// The further ranges (form "more_create_ranges"): 1 accepted with F9; on F1
// the ranges are restored as they were and 0.
int more_ranges_screen(tplan_selection* selection);
