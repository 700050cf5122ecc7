// The run's branch filter switch of the product and customer look-ups.
#pragma once

// 1 switches the filter on, 0 off, any other value only asks; the setting
// (1 on, 0 off) is returned. It starts off.
int branch_filter_flag(int value);
