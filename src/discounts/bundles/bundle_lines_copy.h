// Copying or moving a bundle's component lines to another order, with a
// fresh short fall of the components' free stock.
#pragma once

#include <cstdint>
#include <string>

struct ophead_rec;
struct opdet_rec;

// What the copy of one order to another hands to each copied line.
struct bundle_copy_target {
  const ophead_rec* header = nullptr;  // the order the lines go to
  bool move = false;                   // the source lines are erased
  // The demand change logged for each product line's ordered quantity.
  int demand_period = 0;
  int demand_ask = 0;
  int demand_update = 0;
  const char* demand_mode = "";        // "U" update, "N" not, else ask
  const std::int32_t* period_dates = nullptr;
  double* total = nullptr;             // the lines' values for totals added
  int ec_decimals = 0;                 // value decimals of each line's EC trade statistics row
  // With original-order links, each copied line's link row is written.
  bool original_links = false;
  int link_handle = -1;
  const char* original_order = "";
  int section_handle = -1;
  // When given, the copied bundle line: it takes the whole bundles the
  // components cover as its allocated quantity.
  opdet_rec* bundle_copy = nullptr;
};

// The component lines after the bundle line (on the order-line handle),
// with their extension rows, become lines of the target order, allocated in whole bundles from free
// stock; lines short of their ordered quantity become back orders (their
// stock rows' back-ordered quantities raised). Each takes its EC trade
// statistics row (the source line's, moved along when moving) and, with
// original-order links, its link row; a row that cannot be written fails
// the open transaction. The number of component
// lines that became back orders.
int bundle_lines_copy(const opdet_rec& bundle_line, int line_handle, int stock_handle,
                      const bundle_copy_target& target);

// Reads the stock row of the component key with lock, waiting while another
// user holds it; a missing row ends the run.
void bundle_component_stock_read(int stock_handle, const char* component_key, void* stock_row);

// The line's history row (features DA0514 and DA0619) copied to the target
// order under the same line number; moved when `move` is set. A line
// without one copies nothing.
void line_history_copy(const opdet_rec& line, const std::string& target_order, bool move);
