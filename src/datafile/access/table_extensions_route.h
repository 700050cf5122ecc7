// Where row operations and opens learn about a table's extension tables.
#pragma once

#include <vector>

struct Fxi;

// The extension information of a table, or null when it has none.
const struct Fxi* FileExtensionInfo(int file);

// The file numbers of the table's live extension tables (switched on, not
// rolled into the base table), in definition order.
std::vector<int> LiveExtensionFiles(int file);

// 1 when the table's handles must be tracked for its extensions: active
// extension tables, rolled columns, or row-key mode without the copy flag.
int ExtensionsNeedTracking(int file);
