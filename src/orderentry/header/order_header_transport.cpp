// The transport planning steps of an order's header details.
#include "src/orderentry/header/order_header_transport.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/release/transport/transport_details.h"
#include "src/release/transport/transport_plan.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"

namespace {

// Carries an order's transport planning from the header codes to the stored header. In an
// amendment planning_level_changed checks a new level and marks it pending,
// planning_level_change_written carries it out inside the header's transaction, and
// planning_level_stored makes it the new starting point after the commit. Details and plan screens
// open only for orders planned as a whole.
bool planned_by_order(const order_cycle& c) {
  return transport_planning_on() && c.header_ext.planning_level[0] == planning_level::by_order;
}

void order_plan_key(const order_cycle& c, char (&key)[15]) {
  // Ten characters of order number and four blanks make 14, which with the terminator fill the key
  // exactly.
  std::snprintf(key, sizeof key, "%-10.10s    ", c.order->number);
}

}  // namespace

bool transport_planning_on() { return UsingProject("DA0746") && UsingProject("DA0820"); }

std::string transport_planning_key_bar(const order_cycle& c) {
  if (!planned_by_order(c)) return fmsg("list_129", 0);
  return join_msgs("list_129", "f12");
}

bool planning_level_changed(order_cycle* c) {
  const ophead_xstruct& ext = c->header_ext;
  c->planning_level_pending = c->amendment && ext.planning_level[0] != c->planning_level_before;
  if (!c->planning_level_pending) return true;
  if (planning_level_change_allowed(ext, c->order->number, c->planning_level_before)) return true;
  // A refused change must not stay pending, or the header's write would still carry it out.
  c->planning_level_pending = false;
  return false;
}

bool planning_level_change_written(order_cycle* c) {
  ophead_xstruct& ext = c->header_ext;
  if (!c->planning_level_pending || ext.planning_level[0] == c->planning_level_before) return true;
  // The answer -1 means success here, and anything else is a refusal or failure that leaves the
  // change pending.
  if (change_planning_level(c->order->header, ext, c->order->header.customer, c->order->number,
                            c->planning_level_before) != -1)
    return false;
  char& status = ext.planning_status[0];
  status = status == '\0' || status == ' ' || status == '0' ? '0' : '3';
  ext.planning_status[1] = '\0';
  // Carried out once in this transaction: rolled back, the header is read
  // again with the level stored.
  c->planning_level_pending = false;
  return true;
}

void planning_level_stored(order_cycle* c) {
  c->planning_level_pending = false;
  c->planning_level_before = c->header_ext.planning_level[0];
}

void order_transport_details(order_cycle* c) {
  if (!planned_by_order(*c)) return;
  char key[15];
  order_plan_key(*c, key);
  transport_details_screen(c->header_ext.planning_status, key, 0);
}

bool order_transport_plan_entered(order_cycle* c) {
  if (!transport_planning_on()) return true;
  char& status = c->header_ext.planning_status[0];
  // The blank status is replaced before the level is tested, so orders planned by line get "0" as
  // well.
  if (status == '\0' || status == ' ') std::snprintf(c->header_ext.planning_status, 2, "0");
  if (!planned_by_order(*c)) return true;
  char key[15];
  order_plan_key(*c, key);
  return transport_plan_entry(c->order->header.customer, key) == -1;
}
