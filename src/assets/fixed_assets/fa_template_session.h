// What the template entry and its pages share while one template is worked
// on, and the settings the entry keeps for the whole run.
#pragma once

#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/fixed_assets/fa_template_entry.h"
#include "src/assets/fixed_assets/fa_template_row.h"

// Kept for the whole run.
struct fa_entry_run {
  bool cap_offered = false;       // once a request offers the capital value
  bool nlpost_default_read = false;
  char nlpost_default[2] = {};    // the form's initial "nlpost_yes_no"
  bool automatic_dates = false;   // "OPFATAUTOD" YES, taken from each request
  char remembered_type[2] = {};   // the type of requests from other sources
};
fa_entry_run& fa_entry_run_state();

struct fa_entry_session {
  fa_context context;
  fatemp_rec row{};
  fatempa_xstruct ext{};
  fa_entry_request* request = nullptr;
  bool existed = false;
  bool asset_values_loaded = false;
  bool asset_browse_pending = false;  // the asset look-up not yet offered
  bool next_template_offered = false;  // F5: an existing template asked for with source 'a' (DA0476)
  char working_date[12] = {};  // the transaction date as the operator edits it
  int current_field = 0;       // the field input resumes at
};

// The template's type: 'N', 'A' or 'D'; every template is an addition
// without the template extension.
char fa_template_type(const fa_entry_session& s);

// Page 1 (form "fa_fat1"): shows the template and runs its input; the key
// that ended it is left in the got-key.
void fa_fat1_show(fa_entry_session* s);
// 0 when page 1 may be stored, else the field to go back to.
int fa_fat1_check(fa_entry_session* s);
// Page 2 (form "fa_fat2"): the analysis codes and memo lines.
void fa_fat2_show(fa_entry_session* s);
// The asset look-up menu for the template's asset number; a chosen asset
// gives the template its values, codes, dates, analysis codes and memo lines.
// Leaving it while it was still pending blanks the asset number.
void fa_asset_pick_defaults(fa_entry_session* s);
// With DA0476 and "FABROWADJD" YES, a new adjustment or disposal offers the
// asset look-up at once, the first time its page is shown.
void fa_asset_look_up_first(fa_entry_session* s);
// The disposal page (form "fa_disposal"), the only page of a disposal.
void fa_disposal_show(fa_entry_session* s);
int fa_disposal_check(fa_entry_session* s);
