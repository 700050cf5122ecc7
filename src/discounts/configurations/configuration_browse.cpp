// The configuration header table and its look-up.
#include "src/discounts/configurations/configuration_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/configurations/config_context.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Registers the layout of the header table and runs the look-up window over it. config_browse does
// the work on a row, and config_browse_pick wraps it for a caller that has only a product text,
// reaching order input through the table of provided calls. The offsets 0, 21, 62 and 65 given
// here must stay those of ophdcon_rec, since rows are read straight into that record.
const dictionary::Registration ophdcon_table({ophdcon_file, "ophdcon", "ophdcon.m", "OPFILESDD",
                                              "Configuration headers", 'S', int(ophdcon_size),
                                              {{"config_code", 1, 0, 20},
                                               {"description", 1, 21, 41},
                                               {"desc_ind", 1, 62, 3},
                                               {"dp", 1, 65, 1}},
                                              {{"ophdcon_key", {"config_code"}, true}},
                                              {}});

constexpr int browse_instance = 2;

}  // namespace

int config_browse(ophdcon_rec* row, const char* start_code) {
  const int handle = FileHandle(ophdcon_file, browse_instance);
  if (handle < 0) return 0;
  ScopedApp app("op", "configuration_maint");
  // The window works on this copy, so the caller's row changes only when a configuration is
  // accepted.
  ophdcon_rec shown = *row;
  const std::string code = fmsg("con_code", 0), indicator = fmsg("desc_ind", 0), description = fmsg("desc", 0),
                    decimals = fmsg("decimal_places", 0), title = fmsg("config_browse", 0),
                    enquiry = fmsg("f8_enquiry", 0);
  char key[121];
  // The key is padded to 20 characters to match the stored codes; a null start code gives 20
  // blanks.
  std::snprintf(key, sizeof key, "%-20.20s", start_code ? start_code : "");
  for (;;) {
    BrFormat(1, code.c_str(), 'S', 20, 0, shown.code, 0);
    BrFormat(2, indicator.c_str(), 'S', 2, 0, shown.description_indicator, 0);
    BrFormat(3, description.c_str(), 'S', 40, 0, shown.description, 0);
    BrFormat(4, decimals.c_str(), 'S', 1, 0, shown.decimals, 0);
    BrTitle(title.c_str());
    brmsg(2, enquiry.c_str());
    brfunc(fkey::f8, brhold);
    browse(4, handle, key, 21, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
    // Only F8 goes round again; whichever other key ended the window leaves the loop and is judged
    // below.
    if (*Getfnkey() != fkey::f8) break;
    // F8: the highlighted configuration in enquiry mode, then the look-up
    // again from it.
    std::snprintf(key, sizeof key, "%-20.20s", shown.code);
    config_maint(shown.code);
    openform(config_form);
  }
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return -1;
}

int config_browse_pick(char* product) {
  ophdcon_rec chosen{};
  if (!config_browse(&chosen, product)) return 0;
  // The text is the start code on entry and the result on return. The code takes bytes 0 to 19
  // with its end at byte 20, and the description takes up to 40 characters from byte 21 with its
  // end at byte 61 at the latest, hence the 62 bytes needed.
  std::snprintf(product, 21, "%-20.20s", chosen.code);
  std::snprintf(product + 21, 41, "%s", chosen.description);
  return -1;
}

namespace {
// Provided to the order-input library: the configuration look-up.
[[maybe_unused]] const bool config_browse_pick_provided_to_oi =
    oi_upper_calls().config_browse_pick.provide(config_browse_pick);
}  // namespace
