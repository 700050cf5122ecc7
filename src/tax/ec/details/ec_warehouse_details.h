// The EC trade details of a warehouse on the form "ec_trade_warehouse".
#pragma once

// The warehouse's statistical and VAT states (stkwhe.m). With the display
// flag they are shown until a key; otherwise edited: F9 saves once the
// states pass (with DA0370 they must be in the state file; without it a
// statistical state that differs from the VAT state is only warned of) and
// marks the VAT state set; F1 leaves. -1 after a display or a save, else 0.
int ec_warehouse_details(const char* warehouse, int display_flag);
