// An adjustment template brings a terminated installed component back.
#include "src/orderlines/fa_templates/fa_adjustment_component.h"

#include <cstdio>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_links.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

namespace {

// Goes from a template to its asset, and from the asset to the installed component named by its
// system and component numbers. The component is read under lock and takes today as its
// refurbished date when its status is T. A template or asset row that cannot be read ends the walk
// with 0 before any lock is taken.
constexpr int kUpdateInstance = 2;

}  // namespace

int fa_adjustment_component(const char* template_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", template_no);
  fatemp_rec row{};
  if (!FileGetRow(fatemp_file, 1, key, &row, nullptr, 0, 0)) return 0;
  famastc_rec link{};
  if (!FileGetRow(famastc_file, 1, AssetLinkKey(row.asset_no), &link, nullptr, 0, 0)) return 0;
  std::snprintf(key, sizeof key, "%-10.10s%-10.10s", link.system, link.component);
  rbincom_rec component{};
  // Only the locked status goes round again, after the popup; any other failed read returns 0.
  for (;;) {
    if (FileRead(rbincom_file, kUpdateInstance, "D", 1, key, lockflag::lock, &component, 0)) break;
    if (*Geterrcode() != dbstatus::locked) return 0;
    fpopmsg("order_temp_locked", key, 0);
  }
  int changed = 0;
  if (component.component_status[0] == 'T') {
    component.refurbished_date = static_cast<int>(datchk(Getsysdate()));
    changed = FileRewrite(rbincom_file, kUpdateInstance, &component) ? -1 : 0;
  }
  // Reached on every path that got the lock, also when the status is not T or the rewrite failed.
  FileUnlock(rbincom_file, kUpdateInstance);
  return changed;
}
