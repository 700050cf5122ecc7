// The fixed-asset link rows of installed components.
#include "src/assets/asset_links.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"

// Builds the blank-padded key of a link row, which the removal uses to lock, erase and release
// that row. The key stands in one static buffer that the next call overwrites, so a caller that
// needs it for longer takes a copy.
const char* AssetLinkKey(const char* asset_no) {
  static char key[sizeof(famastc_rec::asset_no) + 1];
  std::snprintf(key, sizeof key, "%s", fit_text(asset_no, sizeof(famastc_rec::asset_no)).c_str());
  return key;
}

bool asset_link_delete(const char* asset_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(asset_no));
  famastc_rec row{};
  if (!FileRead(famastc_file, 2, "D", 1, key, 1, &row, 0)) return *Geterrcode() == dbstatus::missing;
  const bool deleted = FileDelete(famastc_file, 2) != 0;
  // Kept across the unlock, so that the caller sees the status of the erasure whatever the unlock
  // leaves.
  const int status = *Geterrcode();
  FileUnlock(famastc_file, 2);
  *Geterrcode() = status;
  return deleted;
}
