// Whether order processing defers its stock-row changes to the pending
// stock-update list of a database transaction.
#pragma once

// The master database, or feature DA0651.
int DeferStockUpdates();
