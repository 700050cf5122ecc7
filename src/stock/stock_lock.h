// The stock lock: the "STLOCK" row of sysdir.m, set when stock was found out
// of balance, stops stock work until the operator chooses to go on.
#pragma once

// When the row's reason is the stock-imbalance text, shows the lock date and
// asks: F1 ends the run, F8 goes on and marks the lock ignored, F4 goes on.
void CheckStockLock();
