// The look-up of fixed assets for a component of the installed base.
#include "src/contracts/browses/asset_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_master_table.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/browse_exit.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/datafile/access/file_open.h"

namespace {

// Runs a pick window over famast, with an optional filter tied to one system. asset_browse settles
// the order, stores the system in own_system and passes available to the window, which calls it
// with a raw row. The filter gets no other argument, so own_system must be set before browse runs.
constexpr int by_number = 1;
constexpr int asset_browse_by_alpha = 2;

// The system whose components may keep their assets (blank: no filter).
std::string own_system;

// Whether a component of another system carries the asset.
bool carried_elsewhere(const std::string& asset) {
  // One component whose first 10 key characters differ from own_system is enough to hide the
  // asset. An asset with no component stays available.
  rbincom_rec component{};
  int first = 1;
  while (ComponentByAsset(3, asset.c_str(), &component, &first))
    if (fit_text(component.key, 10) != own_system) return true;
  return false;
}

int available(char* row) {
  return carried_elsewhere(fit_text(reinterpret_cast<const famast_rec*>(row)->asset_no, 14)) ? 0 : 1;
}

}  // namespace

int asset_browse(char* asset, const char* system) {
  ScopedApp app("rb", "asset_browse");
  const std::string number_text = fmsg("asset_browse", 0), alpha_text = fmsg("alpha_browse", 0);
  // Answer 2 gives number order and any other answer gives alpha order.
  const int order = pcselbrw(number_text.c_str(), alpha_text.c_str(), nullptr) == 2 ? by_number : asset_browse_by_alpha;
  famast_rec row{};
  char start[20];
  std::snprintf(start, sizeof start, "%s", fit_text(asset, 14).c_str());
  int at = 1;
  if (order == asset_browse_by_alpha) at = browse_column(at, "alpha", 9, row.alpha);
  at = browse_column(at, "asset_number", 15, row.asset_no);
  at = browse_column(at, "description", 21, row.description);
  // Assigned on every call, so a system left from an earlier window cannot filter this one.
  own_system = system && !blank_text(system, 10) ? fit_text(system, 10) : "";
  if (!own_system.empty()) {
    BrTitle(fmsg("available_assets", 0));
    BrSelrec(available, 0);
  }
  browse(at - 1, FileHandle(famast_file, 1), start, order == asset_browse_by_alpha ? 10 : 16, order, reinterpret_cast<char*>(&row),
         sizeof row);
  if (!BrowseChosen(0)) return 0;
  // Reached on F9 alone, so otherwise the caller's text stays as it was; it needs 15 bytes.
  std::snprintf(asset, 15, "%s", fit_text(row.asset_no, 14).c_str());
  return 1;
}
