// The state of a bulk despatch run (run mode "B"): the list of orders with
// their despatch dates, its place on form "bulk", the load chosen instead of
// a list, and the run's progress. The despatch run's own state is reached
// through `run`.
#pragma once

#include <cstring>

#include "src/despatch/bulk/load_selection.h"
#include "src/release/transport/transport_tables.h"

struct despatch_run;

inline constexpr int bulk_list_size = 50;
inline constexpr int bulk_page_rows = 12;  // at most this many rows of form "bulk" make a page

struct bulk_state {
  explicit bulk_state(despatch_run& despatch) : run(despatch) {}

  despatch_run& run;

  // The list: entry k (from 1) is orders[k - 1] with its date dates[k - 1];
  // an empty entry ends the list.
  char orders[bulk_list_size][16] = {};
  char dates[bulk_list_size][11] = {};  // dd/mm/yy
  int next = 1;  // the entry being typed; the list holds next - 1 entries

  // Form "bulk".
  int first_row = 1;  // subscripts of its array "order"
  int last_row = bulk_page_rows;
  int row = 1;   // the row typed or reviewed
  int page = 1;  // the page shown

  char seq_browse_key[13] = {};  // where the sequence browse goes on
  int entry_started = 0;         // 1 once the first row of a list was typed
  int browse_end = 0;            // the sequence browse reached the last order
  int by_load = 0;               // -1: the orders of a load instead of the list
  int review_index = 0;          // the entry (from 0) under the cursor in the review

  // The despatch phase.
  int count = 1;          // progress: the number of the order being despatched
  int locked_orders = 0;  // orders left incomplete for a locked stock record
  load_selection load{};
  optrnsd_rec load_line{};

  int rows_per_page() const { return last_row - first_row + 1; }
  char* entry(int number) { return orders[number - 1]; }
  char* entry_date(int number) { return dates[number - 1]; }
  bool entry_empty(int number) const { return orders[number - 1][0] == '\0'; }
  void clear_entry(int number) {
    std::memset(orders[number - 1], 0, sizeof orders[0]);
    std::memset(dates[number - 1], 0, sizeof dates[0]);
  }
};
