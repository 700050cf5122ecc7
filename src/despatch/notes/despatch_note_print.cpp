// The despatch and ship note print run.
#include "src/despatch/notes/despatch_note_print.h"

#include <string>

#include "src/despatch/notes/note_order.h"
#include "src/despatch/notes/note_pick_orders.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/despatch/notes/note_transport_orders.h"
#include "src/invoicing/documents/print_order_list.h"

namespace {

// Where the order number stands in a key of the sorted order list.
constexpr std::size_t sorted_order_at = 30;
constexpr std::size_t order_no_width = 10;
// The key positions of analysis codes 1 to 3 for the analysis-code sort.
constexpr std::size_t analysis_code_count = 3;

// The analysis code (0 to 2) whose position in the sort key is the column,
// -1 when none takes it.
int code_in_column(const std::string& positions, int column) {
  for (std::size_t code = 0; code < positions.size(); ++code)
    if (static_cast<signed char>(positions[code]) == column) return static_cast<int>(code);
  return -1;
}

void print_pick_list_orders(note_run& run) {
  const std::string& codes = run.sort_codes;
  const bool by_transport = transport_load_order(run);
  const auto next_order = [&] { return by_transport ? next_transport_order(run) : next_pick_list_order(run); };
  // A ship note in transport-load order is the load's: it takes the load's
  // first order only; the others stay on the list for their own runs.
  const bool first_only = by_transport && run.doc_kind == note_kind::ship_note;
  for (std::string order = next_order(); !order.empty(); order = first_only ? std::string() : next_order())
    print_order_list(order.c_str(), run.head_handle, run.sort_by, print_order_mode::add, code_in_column(codes, 0),
                     code_in_column(codes, 1), code_in_column(codes, 2));
  for (std::string key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0); !key.empty();
       key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0)) {
    std::string order = key.substr(sorted_order_at, order_no_width);
    while (!order.empty() && order.back() == ' ') order.pop_back();
    print_order_note(run, order);
  }
}

}  // namespace

int despatch_note_print(const char* pick_list_no, int pick_handle, int head_handle, int line_handle,
                        int queue_handle, int options_source, const char* from_order, const char* to_order,
                        char sort_by, const char* sort_codes, int memo_no, int print_mode, int doc_kind,
                        ship_print_options* options_record, const char* load_range) {
  note_run run;
  run.pick_list_no = pick_list_no ? pick_list_no : "";
  run.pick_handle = pick_handle;
  run.head_handle = head_handle;
  run.line_handle = line_handle;
  run.queue_handle = queue_handle;
  run.options_source = options_source;
  run.from_order = from_order ? from_order : "";
  run.to_order = to_order ? to_order : "";
  run.sort_by = sort_by;
  // The three bytes are read only for the sort that uses them: other callers
  // may pass a shorter text.
  if (sort_by == 'a' && sort_codes) run.sort_codes.assign(sort_codes, analysis_code_count);
  run.memo_no = memo_no;
  run.print_mode = print_mode;
  run.doc_kind = doc_kind;
  run.options = options_record;
  if (sort_by == 'l' && load_range) run.load_range = load_range;
  if (!note_start_up(run)) return 0;
  if (run.print_mode == note_mode::one_order) {
    std::string order = run.from_order.substr(0, order_no_width);
    while (!order.empty() && order.back() == ' ') order.pop_back();
    print_order_note(run, order);
  } else {
    print_pick_list_orders(run);
  }
  note_finish(run);
  return 0;
}
