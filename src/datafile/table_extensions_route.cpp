// Extension information of tables: none is defined yet.
#include "src/datafile/table_extensions_route.h"

const Fxi* FileExtensionInfo(int) { return nullptr; }

std::vector<int> LiveExtensionFiles(int) { return {}; }

int ExtensionsNeedTracking(int) { return 0; }
