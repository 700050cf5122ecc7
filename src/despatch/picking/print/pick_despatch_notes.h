// The hand-over of a printed picking list to the despatch-note printer: the
// kind of note, the calling mode and the options it is given, the progress
// window, and a second ship note where the order's legal paper asks for one.
#pragma once

#include <functional>
#include <string>

struct pick_run;

inline constexpr int ship_options_size = 89;
inline constexpr int ship_options_series = 32;  // ship-note series code of the order

// The fifteen arguments of the despatch-note printer, in its order.
struct despatch_note_request {
  std::string list_no;           // 1
  int oppick_handle = -1;        // 2
  int ophead_handle = -1;        // 3
  int opdet_handle = -1;         // 4
  int stque_handle = -1;         // 5: -1 when the queue tables are closed
  int caller_mode = 0;           // 6: 1 for an automatic run, else 0
  std::string start_order;       // 7
  std::string end_order;         // 8
  char sequence = 'o';           // 9: "a", "o", "c" or "l"
  char analysis_order[3] = {};   // 10
  int memo_no = 0;               // 11
  int note_mode = 2;             // 12: 2 create, 5 reprint; plus 10 for a chosen order
  int note_type = 4;             // 13: 3 ship note, 4 despatch note
  char ship_options[ship_options_size] = {};  // 14
  std::string tp_ranges_text;    // 15: transport batch and load ranges, 8 characters each
};

// The despatch-note printer the program hands its lists to.
using despatch_note_printer = std::function<int(despatch_note_request&)>;

// The despatch and ship note print run with the request's arguments; the
// options come back with the documents counted.
int print_despatch_note_request(despatch_note_request& request);

// Hands the list run.list_no to run.despatch_notes (a create has ended its
// transaction before; a reprint's pass is still open). Legal-paper details
// that a second ship note borrowed and could not give back are told, and
// fail the open pass.
void print_des_note(pick_run& run);
