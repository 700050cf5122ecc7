// Purchase orders for subcontracted works-order operations: the operations
// marked for an order and not yet ordered are checked, grouped by
// subcontractor, raised as purchase-order lines (new orders numbered from
// "POLASTORD"), marked ordered, and listed.
#pragma once

struct wsscwop_rec;

// How the orders are raised: from the subcontract program's form ("SC",
// with its counters shown), for one new works order of the MRP run ("MR"),
// or without the printed lists ("WO"). Both lists are printed in the first
// two modes.
namespace sc_mode {
constexpr const char* program = "SC";
constexpr const char* mrp = "MR";
constexpr const char* works_orders = "WO";
}  // namespace sc_mode

// Raises the orders of the operations in the ranges (works orders,
// subcontractors, operation dates as date texts, projects; an empty bound
// is open). Each line is raised with its header, its "POLASTORD" number
// and its operation's ordered mark in one transaction, the caller's when
// one is open. The number of purchase orders raised.
int sc_orders_generate(const char* first_works_order, const char* last_works_order, const char* first_subcontractor,
                       const char* last_subcontractor, const char* first_date, const char* last_date,
                       const char* first_project, const char* last_project, const char* mode);

// -1 when the operation has what a purchase-order line needs (a
// subcontractor, order action "Y", a return date, a price for its price
// method), else 0 after logging it on the system log ("log_scnopo").
int sc_op_check(const wsscwop_rec& operation);

// -1 when the project lies within the bounds (both included; a blank bound
// is open), else 0.
int project_in_range(const char* project, const char* first, const char* last);
