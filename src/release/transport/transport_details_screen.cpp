// The transport-details screen: the planner's answer for one order or line
// and its planning status, which the operator may send back for re-planning.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/release/transport/transport_details.h"
#include "src/release/transport/transport_replanning.h"

namespace {

// Shows the transport detail of an order or line and lets the operator alter its planning status.
// The detail row and its batch are read before the form opens, so a table that cannot be read ends
// the call with nothing shown. The quantities are turned into a list that is paged through the
// form's array. The new status goes back only through the caller's status buffer; nothing is
// written to file here. The application state saved at the start is restored on every way out.
constexpr const char* kTransportDetailsScreenForm = "transport_details";

struct Screen {
  std::vector<product_type_entry> types;
  int low = 1, high = 0;  // element range of the "product_types" array
  std::size_t first = 0;  // list index of the first row shown
};

// Fills the array rows from the list index onward, blanking rows left over.
void show_types(Screen& screen) {
  // Both limits belong to the range: 1 to 5 gives five rows, while the initial 1 to 0 gives none.
  const int rows = screen.high - screen.low + 1;
  for (int i = 0; i < rows; ++i) {
    const std::size_t at = screen.first + static_cast<std::size_t>(i);
    const bool shown = at < screen.types.size();
    // Past the end of the list entry is null and blanks are written, so a short last page keeps
    // nothing of the page before.
    const product_type_entry* entry = shown ? &screen.types[at] : nullptr;
    putarray(kTransportDetailsScreenForm, "product_types", screen.low + i, entry ? entry->name : "", "product_type_desc", screen.low + i,
             entry ? entry->description : "", "product_qty", screen.low + i, entry ? entry->quantity : "", 0);
  }
}

}  // namespace

void product_type_list(std::vector<product_type_entry>* list, const optrnsd_rec& row) {
  list->clear();
  for (int slot = 0; slot < transport_slots; ++slot) {
    // The test is on the exact value, before formatting, so a quantity of 0.4 is listed although
    // it prints as 0.
    if (row.quantities[slot] == 0) continue;
    product_type_entry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%.15s", row.type_names[slot]);
    // The description is filled with 31 blanks, which with the terminator is exactly the size of
    // the field.
    std::snprintf(entry.description, sizeof entry.description, "%31s", "");
    std::snprintf(entry.quantity, sizeof entry.quantity, "%5.0f", row.quantities[slot]);
    list->push_back(entry);
  }
}

namespace {

// After a read that found nothing: true when the row is missing; a table
// that could not be read is told (the screen is then not shown, the status
// left as it was).
bool details_table_told(const char* table) {
  const int status = *Geterrcode();
  if (dbstatus::no_row(status)) return true;
  fpopmsg("file_error", table, std::to_string(status).c_str(), 0);
  return false;
}

}  // namespace

void transport_details_screen(char* status, const char* detail_key, int display_only) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "dps_interface", 0);
  const char old_status = status[0];
  Screen screen;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", detail_key);
  optrnsd_rec detail{};
  char batch[9] = "", load[9] = "", drop[4] = "";
  const bool found = FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0) != 0;
  // A missing row still opens the screen; only a failed read returns here, with the caller's
  // status untouched.
  if (!found && !details_table_told("optrnsd.m")) {
    restapp(saved);
    return;
  }
  if (found) {
    product_type_list(&screen.types, detail);
    split_batch_load_drop(detail.batch_load_drop, batch, load, drop);
  } else {
    detail = optrnsd_rec{};
    // With no detail row there is nothing to change, so the screen turns display only whatever the
    // caller asked for.
    display_only = 1;
  }
  tpexpb_rec batch_row{};
  char batch_key[121];
  // Without a detail the batch is empty and this key is all blanks; finding no row for it just
  // leaves the description empty.
  std::snprintf(batch_key, sizeof batch_key, "%-8.8s", batch);
  if (!FileRead(tpexpb_file, 1, "D", 1, batch_key, 0, &batch_row, 0)) {
    if (!details_table_told("tpexpb.m")) {
      restapp(saved);
      return;
    }
    batch_row = tpexpb_rec{};
  }
  std::string status_text = planning_status_text(status[0]);
  char arrival[11] = "";
  if (detail.arrival_day) datconv(arrival, detail.arrival_day);

  openform(kTransportDetailsScreenForm);
  // The form decides how many rows the array has, so the limits must be fetched before show_types
  // and the paging test use them.
  arraylim(kTransportDetailsScreenForm, "product_types", &screen.low, &screen.high);
  char status_field[2] = {status[0], '\0'};
  putfield(kTransportDetailsScreenForm, "planning_status", status_field, "planning_status_desc", status_text.c_str(), "exptd_arrival_date",
           arrival, "exptd_arrival_time", detail.arrival_time, "load_number", load, "drop_number", drop,
           "batch_number", batch, "batch_description", batch_row.description, 0);
  show_types(screen);
  const int rows = screen.high - screen.low + 1;
  const bool paging = found && static_cast<int>(screen.types.size()) > rows;
  fkeys(paging ? join_msgs("1", "9", "6") : join_msgs("1", "9"), 0);
  if (paging)
    setkeys(fkey::abandon, 1, fkey::accept, 1, fkey::f6, 1, 0);
  else
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  for (;;) {
    int key_pressed;
    if (display_only) {
      if (paging)
        allowkey(fkey::abandon, fkey::accept, fkey::f6, 0);
      else
        allowkey(fkey::abandon, fkey::accept, 0);
      key_pressed = getkey(1);
    } else {
      // Input goes into status_field, not into status, so the caller's value changes only when the
      // entry is accepted.
      getfield(kTransportDetailsScreenForm, 1, 1, "planning_status", status_field, "S1", 0);
      key_pressed = *Getfnkey();
    }
    if (key_pressed == fkey::f6 && paging) {
      // F6 moves on by a full page and starts again after the last: with 5 rows and 12 types the
      // pages begin at 0, 5, 10 and then 0.
      screen.first += static_cast<std::size_t>(rows);
      if (screen.first >= screen.types.size()) screen.first = 0;
      show_types(screen);
      continue;
    }
    if (key_pressed == fkey::abandon) {
      status[0] = old_status;
      break;
    }
    if (key_pressed != fkey::accept) continue;
    if (!display_only) {
      // Status codes compare as characters, so '0' and '1' are refused for an item at '2'. The
      // refusal also closes the screen, with the old status kept.
      if (old_status == '2' && status_field[0] < '2') {
        fpopmsg("only_changeto_replan", 0);
        status[0] = old_status;
      } else if (status_field[0] != old_status) {
        status[0] = status_field[0];
        status_text = planning_status_text(status[0]);
        putfield(kTransportDetailsScreenForm, "planning_status_desc", status_text.c_str(), 0);
      }
    }
    break;
  }
  closform(kTransportDetailsScreenForm);
  restapp(saved);
}
