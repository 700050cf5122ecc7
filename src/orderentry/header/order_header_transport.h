// The transport planning of an order's header (planning by order or by
// line): the level on the header details, its change in an amendment, the
// order's transport details and its plan.
#pragma once

#include <string>

#include "src/orderentry/cycle/order_cycle.h"

// Whether orders are planned for transport here.
bool transport_planning_on();

// The key bar of the header codes: "list_129", with "f12" when the order
// is planned as a whole.
std::string transport_planning_key_bar(const order_cycle& cycle);

// An amendment that changed the planning level on the codes: the change is
// checked against the order's lines (no transaction) and kept for the
// header's write; false when it was refused (its message shown).
bool planning_level_changed(order_cycle* cycle);

// Inside the transaction that stores the header: a level change kept from
// the codes is carried out on the order's lines and plans; after it a blank
// plan status becomes "0" and any other than "0" becomes "3". False when
// it was refused or failed (told once the transaction has ended; the
// transaction is then to be refused). Carried out, it is not kept any more.
bool planning_level_change_written(order_cycle* cycle);

// After the header's commit: the level now stored is the one a later
// change starts from.
void planning_level_stored(order_cycle* cycle);

// F12 on the codes: the transport details of an order planned as a whole.
void order_transport_details(order_cycle* cycle);

// After the codes were accepted: a blank plan status becomes "0"; an order
// planned as a whole must have its plan entered. False when the operator
// abandoned the plan.
bool order_transport_plan_entered(order_cycle* cycle);
