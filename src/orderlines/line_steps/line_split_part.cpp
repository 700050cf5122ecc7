// A part line of a split order after its steps: the rest of what it was
// ordered with goes back to the original order.
#include "src/orderlines/line_steps/line_split_part.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/original_orders/original_order_pages.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr const char* kSourceFile = "src/V4op/enh/opdet";

// Amounts differ when either exceeds the other by more than 1e-8.
bool line_split_part_amounts_differ(double a, double b) { return std::fabs((a + 5e-11) - (b + 5e-11)) > 1e-8; }

bool bundle_line(const opdet_rec& row) { return (row.line_type[0] | 0x20) == 'b'; }

// A bundle line is read again: its components' store may have moved it.
void reread_bundle_line(const order_ctx* order, line_ctx* line) {
  if (!bundle_line(line->line)) return;
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line->line.order_no);
  opdet_rec stored{};
  if (dbi_read(order->files->opdet, readmode::exact, key, 1, lockflag::none, &stored, sizeof stored) >= 0)
    line->line = stored;
}

// A part line whose rest goes back: its allocation no longer covers what
// it was fetched with; the part's number into part_number.
bool returned_part_line(const order_ctx* order, const line_ctx* line, int step_index, char (&part_number)[11]) {
  // An abandoned row (-1 or -2) holds edits that were never stored.
  if (step_index == -1 || step_index == -2 || !order->orig_orders) return false;
  if (!line_split_part_amounts_differ(line->line.qty_allocated, line->summary.qty_ordered)) return false;
  std::snprintf(part_number, sizeof part_number, "%.10s", line->line.order_no);
  return is_split_order_part(order->files->oporigx, part_number);
}

// A line in a section with nothing allocated: the operator may take the
// whole section out of the part instead of returning the line's rest.
bool section_question_due(const order_ctx* order, const line_ctx* line) {
  return order->sections && !blank_text(line->section, 10) && line->line.qty_allocated == 0;
}

// "os_remove_section": true on F5 (the section leaves the part).
bool section_removal_chosen() {
  const std::string question = fmsg("os_remove_section", 0), keys = fmsg("F5os_remove", 0);
  fkeys(question.c_str(), keys.c_str(), nullptr);
  int key = fkey::none;
  while (key != fkey::abandon && key != fkey::f5) {
    allowkey(fkey::abandon, fkey::f5, 0);
    WRecordSourceLocation("GETKEY", kSourceFile, __LINE__);
    key = getkey(1);
  }
  fkeys(0);
  return key == fkey::f5;
}

}  // namespace

int split_part_line_return(order_ctx* order, line_ctx* line, int step_index, const row_store_turns* turns) {
  char part_number[11];
  if (!returned_part_line(order, line, step_index, part_number)) return 0;
  reread_bundle_line(order, line);
  bool remove_section = false;
  if (section_question_due(order, line)) {
    if (!turns) {
      remove_section = section_removal_chosen();
    } else {
      // Nothing of the row is held while the question waits; the row is
      // stored again with the answer, and the answer stands while the
      // line stored again still has nothing allocated in its section.
      const int key = *Getfnkey();
      turns->release();
      const bool chosen = section_removal_chosen();
      *Getfnkey() = key;
      if (!turns->store_again()) return 1;
      if (!returned_part_line(order, line, step_index, part_number)) return 0;
      reread_bundle_line(order, line);
      remove_section = chosen && section_question_due(order, line);
    }
  }
  char bundle_ref[6] = "";
  if (remove_section) {
    orderlines_upper_calls().part_section_remove(order, line, order->header, bundle_ref);
    return -1;
  }
  const bool bundle = bundle_line(line->line);
  const std::string bundle_key = opdet_key_of(line->line);
  orderlines_upper_calls().part_line_backorder(order, line, order->header, bundle_ref);
  if (bundle) {
    const opdet_rec returned = line->line;
    orderlines_upper_calls().bundle_components_backorder(bundle_key.c_str(), bundle_ref, order, line, order->header);
    line->line = returned;
  }
  close_order_without_lines(part_number);
  *Getfnkey() = fkey::f8;
  orig_order_resolve(order->files->oporigx, order->header->order_no, 1);
  orig_pages_at_line(line, order->files->oporigx, order->header->order_no, opdet_lineno(line->line));
  orig_order_header_read(order->files->ophead, order->header->order_no, order->header, 0);
  return -1;
}
