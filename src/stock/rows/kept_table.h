// Tables of the stock directories that a routine keeps open for the run:
// opened on first use and again after anything closed them.
#pragma once

// The handle in *handle, opening the table (for update) in the directory
// the system key names when it holds none; -1 when it cannot be opened. The
// routine names the holder for the watch that marks the handle closed.
int KeptTable(int* handle, const char* directory_key, const char* table, const char* routine);
// The same in the stock directory ("STFILESDD").
int KeptStockTable(int* handle, const char* table, const char* routine);
