// The standard cost of works-order operations and routes over the hourly
// rates of machine centres, work centres, skills and employees.
#pragma once

#include "src/mrp/works_orders/route_tables.h"

// One operation as it is costed, from a works-order operation or a route line.
struct wo_operation_record {
  double quantity = 0;
  char resource_type = ' ';  // "M" machine centre, "W" work centre
  char resource_code[11] = {};
  char operation_type = ' ';  // "C" comment, "Y" subcontracted
  int first_time = 0;         // minutes
  double first_time_percentage = 0;
  int setup_minutes = 0;      // per batch
  int run_minutes = 0;
  int run_quantity = 0;       // 0: the run minutes are for the whole operation
  char setup_labour_code[11] = {};
  char setup_labour_type = ' ';  // "S" skill, "O" employee
  char run_labour_code[11] = {};
  char run_labour_type = ' ';
  double overhead_percentage = 0;
};

// The accumulator's places: [0] unused, [1] labour, [2] overhead, [3]
// subcontract, [4] first time, [5] overhead by percentage, [6] setup minutes
// over all batches, [7] run minutes.
inline constexpr int kOperationAccumulator = 8;

wo_operation_record operation_from_wo_op(const wswop_rec& operation);
wo_operation_record operation_from_route_line(const wsroutd_rec& line, double quantity);

// Adds the operation's costs at the rates ("WSRATEFACT" times the hourly
// rate) into the accumulator for the batch quantity: 0 for a comment, else
// -1. A batch quantity of 0 counts one batch. A resource not on file has no
// rate; a rate table that cannot be read ends the run ("rate_unreadable").
int operation_cost_add(const wo_operation_record& operation, double* accumulator, double batch_quantity);

// Clears the accumulator's first four places and adds every operation of the
// route (its lines that are not comments and not parallel operations) for
// the quantity at the route's batch quantity; an alternative route's lines
// are those of the alternative route table. 0, or a storage failure.
int route_cost(const wsrouth_rec& route, double* accumulator, double quantity, bool alternative);
