// The line pass of a back order: which lines of the source order take part,
// what the source keeps of each, what the back order gets, and the stock and
// allocations that move with them.
#pragma once

#include <string>

struct ophead_rec;
struct opheadl_rec;
struct ophead_xstruct;
struct order_ctx;

// Callers of the back-order routine; the kind decides which lines take part
// and how their quantities divide.
namespace back_order_kind {
constexpr int release = 0;
constexpr int order_entry = 1;
constexpr int despatch = 2;
constexpr int despatch_from_entry = 3;
constexpr int despatch_group = 4;
}  // namespace back_order_kind

// One pass over the source order's lines. The caller fills the arguments;
// the pass leaves the figures.
struct back_order_pass {
  int opdet = -1;            // opdet.m handle
  int kind = 0;              // 0 to 3 (a despatch group runs as 2 with `group`)
  bool group = false;
  int numbering = 1;         // 0 cancels the short part, 1 or 2 back order
  int messages = 0;          // stock waits shown each time
  bool operator_present = true;  // pop-ups may wait for an answer (else bounded waits, the log)
  int decimals = 2;          // of the order's currency
  bool full_comments = true; // the header's part-release code is not "D"
  std::string source_no;     // "%-10.10s"
  std::string new_no;        // "%-10.10s"; empty with numbering 0
  const ophead_rec* header = nullptr;  // the source order's header
  opheadl_rec* legal_paper = nullptr;  // the order's legal-paper header, when given
  const ophead_xstruct* header_ext = nullptr;  // the source header's extension, as read
  bool transport = false;    // transport planning (DA0746 with DA0820)
  order_ctx* order = nullptr;  // the caller's order context, when given
  bool split = false;        // split mode: allocated lines go to a part order
  int work_file = -1;        // split mode: the despatch group's covered lines, when open
  int oporigx = -1;          // oporigx.m and opsect.m handles in split mode
  int opsect = -1;
  // Left by the pass.
  double total = 0;          // value of all lines before the split
  double kept = 0;           // value of the lines the source keeps
  double moved = 0;          // value of the back-order lines
  double cancelled = 0;      // numbering 0: the quantity cancelled
  bool any_ordered = false;  // a line that took part had an ordered quantity
  int last_line = 0;
};

// Runs the pass. A back-order line whose key is taken already leaves its
// source line as it was, and is told ("bo_line_not_written") and logged; in
// split mode it marks the open transaction failed, so that the order's
// split is rolled back whole. Any other row that cannot be read or written,
// and a wait for a held row that gives up, marks the open transaction
// failed and ends the pass.
void back_order_lines(back_order_pass* pass);
