// The run's shared handle of the customer table slcust.m.
#pragma once

// Command 1 opens the customer table of the sales-ledger directory in the
// value as open mode, 2 closes it (the close status in the status code),
// 4 adopts the value as the handle; any other command changes nothing. The
// handle as it then stands (-1 while closed or when the open failed).
int slcust_file(int command, int value);
