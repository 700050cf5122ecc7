// The run's shared handles of the currency table cencur.m and the rate
// table cerate.m in the common-entities directory.
#pragma once

// Operation 1 opens (the argument is the open mode), 2 closes (handle -1),
// 4 adopts the argument as the handle, anything else returns the handle.
// With the separate currency tables currency_file only returns its handle.
int currency_file(int operation, int argument);
int rate_file(int operation, int argument);
