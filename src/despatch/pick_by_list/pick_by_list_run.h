// The run state of despatch by pick list: the prompt's answers, the six run
// counts, the orders made ready or skipped, the lines marked picked and the
// message kinds the operator silenced.
#pragma once

#include <string>

#include "src/datafile/list/linked_list.h"

// The run counts. Each order read is counted once more: fully picked or
// part picked when it was made ready, failed when it could not be, skipped
// when it was refused or not picked.
struct pick_counts {
  int fully_picked = 0;
  int part_picked = 0;
  int reads = 0;
  int skipped = 0;
  int failed = 0;
  int despatched = 0;
};

// The record of the orders list: order number, terminator, flag.
struct pick_order_entry {
  char order_no[11];
  char flag;  // pick_order_flag
};
namespace pick_order_flag {
constexpr char ready = 'D';  // despatch it
constexpr char skipped = 'S';
}  // namespace pick_order_flag

// The record of the picked-lines list: line key, a space, "Y" or "N".
struct picked_line_entry {
  char line_key[15];
  char mark;
};

// The kinds of order refusal whose messages the operator may silence.
enum class pick_refusal_kind { invalid_status, held, ship_note_held, count };

struct pick_by_list_run {
  // From the prompt.
  std::string list_no;         // the pick list number, six characters
  std::string edi_file;        // the EDI file name, empty for none
  bool edi_mode = false;       // the form offers the EDI file
  bool batch_info = false;     // traced lines take the file's serials and batches
  bool report_only = false;    // check the EDI file and show the log only
  bool despatch_less = false;  // a DETAIL quantity may be below the picked one
  int accept_key = 0;          // F8: every order fully picked; F9: asked per order

  pick_counts counts;
  bool file_errors = false;   // the pick list or EDI pick file could not be read, or its run log holds errors
  bool despatch_refused = false;  // despatch confirmation refused an order made ready
  LinkedList orders{};        // pick_order_entry, unique by order number
  LinkedList picked_lines{};  // picked_line_entry, unique by line key

  // Per refusal kind: whether its first message was shown, and whether the
  // operator silenced it for the rest of the run.
  bool refusal_shown[static_cast<int>(pick_refusal_kind::count)] = {};
  bool refusal_silenced[static_cast<int>(pick_refusal_kind::count)] = {};
};

// Adds the order to the orders list with the flag (an order already listed
// keeps its first flag).
void pick_order_add(pick_by_list_run& run, const char* order_no, char flag);

// Whether the order is in the orders list.
bool pick_order_listed(pick_by_list_run& run, const char* order_no);
