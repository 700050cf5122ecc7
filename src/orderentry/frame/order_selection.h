// The first stage of every order in order entry: the order number asked
// for, taken from the series or found, the order read under lock and
// admitted by its status and the program's mode.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/orderentry/frame/order_entry_run.h"

enum class order_selection {
  end_run,    // F1 at the prompt
  new_order,  // a number not on file (header locked for writing)
  amendment,  // an order found and admitted (header locked)
  restart,    // a refusal: the cycle starts again
};

struct selected_order {
  ophead_rec header{};
  opheadl_rec header_lp{};      // the header's legal-paper row
  char number[11] = "";
  bool original_order = false;  // the order belongs to the original-order scheme
  bool view_only = false;       // a despatched original order: dates only
};

// Asks for the order number and reads the order; the header row stays
// locked for a new order or an amendment.
order_selection select_order(order_entry_run* run, selected_order* order);

// The refusal of an existing order in the mode, or null when it is
// admitted.
const char* order_admission_refusal(const order_entry_run& run, const selected_order& order);

// Releases the locks of the order's header and its legal-paper row.
void release_order_locks();
