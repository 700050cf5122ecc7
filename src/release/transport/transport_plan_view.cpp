// The transport plan of an order or line shown read-only.
#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/transport_plan.h"
#include "src/release/transport/transport_plan_fields.h"

namespace {
// Reads one plan, turns it into texts with the helpers the entry screen also uses, and puts them
// on that screen's form. No field is bound for input and nothing is written back: one key press
// ends the view. The saved application settings are restored on both ways out.
constexpr const char* kTransportPlanViewForm = "transport_planning";
}

void transport_plan_view(const char* plan_key) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "dps_interface", 0);
  char key[121];
  // Padded just as the entry screen pads it, so a plan kept under an order number alone is found
  // again.
  std::snprintf(key, sizeof key, "%-14.14s", plan_key);
  opordtp_rec row{};
  if (!FileRead(opordtp_file, 1, "D", 1, key, 0, &row, 0)) {
    // A plan that cannot be read is not one that is not there.
    fpopmsg(no_row_of(opordtp_file, 1) ? "no_plan_details" : "tplan_read_error", plan_key, 0);
    restapp(saved);
    return;
  }
  plan_texts texts{};
  plan_texts_from_row(&texts, row);
  describe_plan_types(&texts);
  char priority[12];
  // The priority is taken from the row rather than from the one-character text, so a 0 is shown as
  // "0" instead of an empty field.
  std::snprintf(priority, sizeof priority, "%d", row.priority);
  openform(kTransportPlanViewForm);
  putfield(kTransportPlanViewForm, "vehicle_type_desc", texts.vehicle_description, "transport_priority", priority, "bookin_time",
           texts.bookin_time, "vehicle_type", texts.vehicle_type, "planning_zone", texts.plan_zone, 0);
  for (int i = 0; i < banned_type_count; ++i)
    putarray(kTransportPlanViewForm, "banned_v_types", i + 1, texts.banned[i], "banned_v_type_desc", i + 1,
             texts.banned_description[i], 0);
  fkeys(join_msgs("9"), 0);
  // Both keys simply end the view, so the key pressed is not looked at afterwards.
  allowkey(fkey::accept, fkey::abandon, 0);
  getkey(1);
  closform(kTransportPlanViewForm);
  restapp(saved);
}
