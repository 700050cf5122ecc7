// Whether the discounts held in memory for the current order or line are
// still as calculated, or must be worked out again.
#pragma once

// Action 0 switches recalculation off, 1 on; -1 asks (-1 on, 0 off). Any
// other action does nothing and answers 0.
int disc_recalc_switch(int action);
