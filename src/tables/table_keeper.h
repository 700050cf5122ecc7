// Single-handle keepers: one platform handle of a table by path, held for
// the run and shared by the routines of a program.
#pragma once

#include <string>

struct TableKeeper {
  TableKeeper(const char* (*directory_value)(), const char* table_name)
      : directory(directory_value), table(table_name) {}
  const char* (*directory)();  // the data directory's current value
  const char* table;           // the ".m" name
  int handle = -1;
  std::string path;            // built whenever the keeper holds no handle
};

// Command 1 opens the table (AOpen, the value as open mode; the path made
// from the directory's current value whenever the keeper holds no handle),
// 2 closes it (the close status into the status code) and marks it closed,
// 4 adopts the value as the handle; any other command only gives the
// handle. The handle as it then stands (-1 while closed or when the open
// failed).
int table_keeper(TableKeeper& keeper, int command, int value);
