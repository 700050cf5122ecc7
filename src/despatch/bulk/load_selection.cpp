// Despatch by load: the selection screen and the reader of the load's lines.
#include "src/despatch/bulk/load_selection.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"

namespace {

constexpr const char* load_selection_source = "src/despatch/bulk/load_selection.cpp";
constexpr const char* form = "bulk_desp_by_load";
constexpr int batch_field = 1, route_field = 2, date_field = 3;
constexpr int selection_load_key = 2;  // batch and route

// Whether the reader has found the start of the accepted load. Cleared on
// each acceptance, so that every load is read from its own first line.
bool load_started = false;

bool same_load(const optrnsd_rec& line, const load_selection& selection) {
  char wanted[17];
  std::snprintf(wanted, sizeof wanted, "%-8.8s%-8.8s", selection.batch, selection.route);
  return std::memcmp(line.batch_load_drop, wanted, 16) == 0;
}

// F9: the batch and route must name a load and the delivery date must be
// given; the field to type again, or 0 when accepted.
int refused_field(const load_selection& selection) {
  int field = 0;
  if (batch_route_check(selection.batch, selection.route, &field) != -1) {
    fpopmsg(field == batch_field ? "invalid_batch_no" : "invalid_route_no", 0);
    return field;
  }
  if (!despatch_date_given(selection.delivery_date)) return date_field;
  return 0;
}

}  // namespace

void bulk_despatch_by_load_entry(load_selection& selection) {
  selection = load_selection{};
  std::snprintf(selection.delivery_date, sizeof selection.delivery_date, "%.8s", Getsysdate());
  openform(form);
  useform(form);
  fkeys(join_msgs("f1", "f2", "f9"), 0);
  int start = batch_field;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GET", load_selection_source, __LINE__);
    getfield(form, start, 1, "batch_no", selection.batch, "S8", "route_no", selection.route, "S8", "del_date",
             selection.delivery_date, "D8", 0);
    const int key = *Getfnkey();
    start = *Getfieldnum();
    if (key == fkey::abandon) {
      closform(form);
      break;
    }
    if (key == fkey::lookup) {
      optrnsd_rec chosen{};
      if (start == batch_field || start == route_field) batch_route_browse(selection, &chosen);
      else fpopmsg("no_browse", 0);
      continue;
    }
    if (key != fkey::accept) continue;
    start = refused_field(selection);
    if (start == 0) {
      load_started = false;
      break;
    }
  }
  setkeys(0);
  fkeys("", 0);
}

int next_load_line(optrnsd_rec* line, const load_selection& selection, int handle) {
  char key[121];
  bool read = false;
  if (!load_started) {
    std::snprintf(key, sizeof key, "%-8.8s%-8.8s", selection.batch, selection.route);
    load_started = true;
    read = HandleFileRead(optrnsd_file, handle, "D", selection_load_key, key, 0, line, 0) ||
           HandleFileRead(optrnsd_file, handle, "N", selection_load_key, key, 0, line, 0);
  } else {
    read = HandleFileRead(optrnsd_file, handle, "N", selection_load_key, key, 0, line, 0);
  }
  return read && same_load(*line, selection) ? -1 : 0;
}
