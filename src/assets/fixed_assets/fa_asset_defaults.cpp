// A template takes the values of an asset chosen from the look-ups.
#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "src/assets/fixed_assets/fa_asset_menu.h"
#include "src/assets/fixed_assets/fa_template_session.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

// Copies the values of a chosen asset into the template row of an entry session.
// fa_asset_look_up_first starts this unasked, for a new template of type A or D while the pending
// flag is set and the settings allow it. The flag is cleared whatever the outcome, so the unasked
// look-up comes once until the flag is set again.
void fa_asset_pick_defaults(fa_entry_session* s) {
  famast_rec asset{};
  fatemp_rec& row = s->row;
  // A chosen number that is not on file also answers 1, with asset all zeros; the amounts below
  // then become 0.
  if (fa_asset_browse_menu(row.asset_no, sizeof row.asset_no, &asset)) {
    row.cap = asset.cap;
    row.wdv = asset.wdv;
    row.insure = asset.insure;
    row.rval = asset.rval;
    copy_text(row.description, asset.description);
    copy_text(row.alpha, asset.alpha);
    std::snprintf(row.nlcat, sizeof row.nlcat, "%.4s", asset.nlcat);
    copy_text(row.code, asset.code);
    copy_text(row.tdat, asset.tdat);
    copy_text(row.tper, asset.tper);
    copy_text(row.nlpost_yes_no, asset.nlpost_yes_no);
    for (int i = 0; i < fa_analysis_codes; ++i) copy_text(row.anal[i], asset.anal[i]);
    for (int i = 0; i < fa_memo_lines; ++i) copy_text(row.memo[i], asset.memo[i]);
  } else if (s->asset_browse_pending) {
    std::memset(row.asset_no, ' ', 14);
    row.asset_no[14] = '\0';
  }
  s->asset_browse_pending = false;
}

void fa_asset_look_up_first(fa_entry_session* s) {
  if (!UsingDA0476() || s->existed || !s->asset_browse_pending) return;
  const char type = fa_template_type(*s);
  if ((type == 'A' || type == 'D') && SysKeyYes("FABROWADJD", "10")) fa_asset_pick_defaults(s);
}
