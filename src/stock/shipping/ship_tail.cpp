// The total packages and weight of a shipment, and the question whether to
// work them out again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/screens/app_form.h"
#include "src/common/general_text.h"
#include "src/stock/shipping/ship_details.h"

namespace {

// Lets the operator enter a shipment's total packages and weight, and asks whether they should be
// worked out again. ShipTailEntry edits text copies of both figures and stores them only once both
// pass, so the caller's values change together or not at all. AskRecalcShipTail only returns the
// answer; the working out is left to its caller.
constexpr const char* kShipTailForm = "ship_tail";

}  // namespace

int ShipTailEntry(long* packages, double* weight, int abandon_allowed) {
  AppForm form("sy", "shipping", kShipTailForm);
  char packages_text[21];
  char weight_text[21];
  // Either may be a packed row's field: both are read and written as bytes.
  std::snprintf(packages_text, sizeof packages_text, "%20ld", load_unaligned(packages));
  // The width leaves 14 places before the point and 5 after it: 12.5 becomes "12.50000" behind 12
  // blanks.
  std::snprintf(weight_text, sizeof weight_text, "%20.5f", load_unaligned(weight));
  // F1 is set up and shown only when the caller allows abandoning; otherwise F9 is the one key
  // offered.
  if (abandon_allowed) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(join_msgs("1", "f9_accept"), 0);
  } else {
    setkeys(fkey::accept, 1, 0);
    fkeys(fmsg("f9_accept", 0), 0);
  }
  // The field where entry begins: 1 for the packages, 2 for the weight, so a refusal puts the
  // operator on the figure that was wrong.
  int start = 1;
  for (;;) {
    WRecordSourceLocation("GETFIELD", __FILE__, __LINE__);
    getfield(kShipTailForm, start, 1, "total_packages", packages_text, "N20.0", "ship_weight", weight_text, "N20.5", 0);
    // Nothing has been stored at this point, so the caller's figures stand.
    if (*Getfnkey() == fkey::abandon) return 0;
    // Any other key goes back to the form with the text typed so far still in the buffers.
    if (*Getfnkey() != fkey::accept) continue;
    const long new_packages = std::strtol(packages_text, nullptr, 10);
    const double new_weight = std::strtod(weight_text, nullptr);
    if (new_packages < 0) {
      fpopmsg("negative_tot_packs", 0);
      start = 1;
      continue;
    }
    if (new_weight < 0) {
      fpopmsg("negative_ship_weight", 0);
      start = 2;
      continue;
    }
    store_unaligned(packages, new_packages);
    store_unaligned(weight, new_weight);
    return -1;
  }
}

bool AskRecalcShipTail() {
  fkeys(join_msgs("f9_recalc_shiptail", "f1_retain_shiptail"), 0);
  allowkey(fkey::abandon, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
  // Any key but F9 counts as keeping the present figures.
  const bool again = getkey(1) == fkey::accept;
  fkeys(0);
  return again;
}
