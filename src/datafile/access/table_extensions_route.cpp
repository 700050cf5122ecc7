// Where row operations and opens learn about a table's extension tables:
// from its extension information, built on the table's first use.
#include "src/datafile/access/table_extensions_route.h"

#include "src/datafile/extensions/extension.h"

const struct Fxi* FileExtensionInfo(int file) { return FileExtensionsDefined(file) ? Fxi(file) : nullptr; }

std::vector<int> LiveExtensionFiles(int file) {
  std::vector<int> files;
  if (const FxInfo* fxi = FileExtensionInfo(file)) {
    for (const FxEntry& entry : fxi->entries)
      if (entry.active && !entry.rolled) files.push_back(entry.file);
  }
  return files;
}

int ExtensionsNeedTracking(int file) {
  const FxInfo* fxi = FileExtensionInfo(file);
  if (!fxi) return 0;
  return FXActiveCount(file) > 0 || !fxi->rolled_base.empty() || (fxi->row_key && !fxi->copy);
}
