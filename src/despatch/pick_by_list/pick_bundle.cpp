// Bundle header lines of a picked order.
#include "src/despatch/pick_by_list/pick_bundle.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/pick_by_list/edi_pick_file.h"
#include "src/despatch/pick_by_list/held_row_read.h"
#include "src/despatch/pick_by_list/line_bo_pick_clear.h"
#include "src/despatch/pick_by_list/pick_allocate.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/picked_quantity.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Allocates or releases a bundle header line together with its component lines. Both routines take
// the order's lines as pick_order_lines read them, and pick_bundle_components cuts the header's
// components out of that vector. The header line takes its picked quantity; a component takes the
// same or, with a context, its DETAIL quantity. Allocation holds the order header first, then
// changes the header line, then sends each component through pick_allocate_line. The first refusal
// ends the work, and lines written before it stay written until the caller's transaction puts them
// back.
constexpr int pick_bundle_instance = pick_by_list_table::instance;

// The header line's allocation set to its picked quantity.
int allocate_header_line(ascii_import_ctx* ctx, const opdet_rec& header) {
  std::string key = pick_line_key(header);
  opdet_rec line{};
  // The header passed in came from a read without lock, so the row is read again and held.
  // Rewriting from the passed copy could put old field values back.
  if (pick_read_held(opdet_file, pick_bundle_instance, key.data(), &line) != 1) {
    pick_refusal(ctx, header, "cannot_lock_order", key.c_str(), nullptr);
    return 0;
  }
  line.qty_allocated = picked_quantity(key.c_str());
  // Worked out from the quantity just set, through the line's factor and operator, so that the two
  // allocation fields stay in step.
  line.unit_qty_allocated =
      factor_unconvert(line.qty_allocated, 0, despatch_line_factor(line), despatch_factor_operator(line));
  line.order_line_status[0] = ' ';
  if (FileRewrite(opdet_file, pick_bundle_instance, &line) != 1) return 0;
  // The back-order quantities are cleared only once the line is rewritten. Without the project
  // switch the answer is 1 at this point.
  return !UsingProject("DA0609") || line_bo_pick_clear(key.c_str());
}

// The quantity a component takes: its picked quantity, or with a context its
// DETAIL quantity (false when it has none, "bund_line_missing", or when that
// is not wholly a number, "pick_qty_not_number").
bool component_quantity(ascii_import_ctx* ctx, const opdet_rec& component, double& quantity) {
  if (!ctx) {
    quantity = picked_quantity(pick_line_key(component).c_str());
    return true;
  }
  char key[5];
  std::snprintf(key, sizeof key, "%-4.4s", component.lineno);
  ascii_detail_entry detail{};
  // list_read answers -1 for an entry it found; anything else means the file gave no DETAIL for
  // this component.
  if (list_read(&ctx->details, "D", 0, key, &detail) != -1) {
    edi_log(*ctx, 1, &component, fmsg("bund_line_missing", nullptr));
    return false;
  }
  // The field may fill its whole width without a terminator, so the length is bounded by the field
  // size.
  const std::string text(detail.despatched_qty, strnlen(detail.despatched_qty, sizeof detail.despatched_qty));
  // Zero is accepted, while a negative number is refused with the same message as text that is no
  // number.
  if (numchk(text.c_str(), &quantity, line_qty_decimals(component)) == 0 && quantity >= 0) return true;
  pick_refusal(ctx, component, "pick_qty_not_number", trimmed_right(text).c_str(), nullptr);
  return false;
}

}  // namespace

std::string pick_line_key(const opdet_rec& line) { return opdet_key_of(line); }

std::string pick_quantity_text(const opdet_rec& line, double quantity) {
  char text[32];
  // Left-justified and padded to 20: 12.5 at two decimals becomes "12.50" and fifteen spaces.
  std::snprintf(text, sizeof text, "%-20.*f", line_qty_decimals(line), quantity);
  return text;
}

std::vector<opdet_rec> pick_order_lines(const char* order_no) {
  char key[opdet_key_length + 1];
  // The order number alone, padded to ten characters, starts the read at the order's first line.
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  const std::string wanted(key);  // the read gives the key it found back
  std::vector<opdet_rec> lines;
  opdet_rec line{};
  bool found = FileReadFrom(opdet_file, pick_bundle_instance, 1, key, &line) == 1;
  // The order number is compared over its ten characters without a terminator. The first line of
  // another order ends the walk.
  while (found && std::memcmp(line.order_no, wanted.data(), 10) == 0) {
    lines.push_back(line);
    char next[opdet_key_length + 1] = "";
    found = FileRead(opdet_file, pick_bundle_instance, "N", 1, next, lockflag::none, &line, 0) == 1;
  }
  return lines;
}

std::vector<opdet_rec> pick_bundle_components(const std::vector<opdet_rec>& lines, const opdet_rec& header) {
  char link[6];
  std::snprintf(link, sizeof link, "%c%-4.4s", header.line_type[0], header.lineno);
  std::vector<opdet_rec> components;
  bool after = false;
  for (const opdet_rec& line : lines) {
    // The order of these three tests matters: the header is recognised last, so it is not taken as
    // its own component, and collecting starts with the line after it. The first line with another
    // link ends the search, so components must follow the header without a gap. A header that is
    // not among the lines gives an empty result.
    if (after && std::memcmp(line.bundle_link, link, 5) != 0) break;
    if (after) components.push_back(line);
    if (std::memcmp(&line, &header, opdet_key_length) == 0) after = true;
  }
  return components;
}

int pick_allocate_bundle(ascii_import_ctx* ctx, const std::vector<opdet_rec>& lines, const opdet_rec& header) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", header.order_no);
  ophead_rec order_header{};
  // Taken before any line is touched, so an order that cannot be held is refused with nothing
  // changed.
  if (pick_read_held(ophead_file, pick_bundle_instance, order, &order_header) != 1) {
    pick_refusal(ctx, header, "cannot_lock_order", order, nullptr);
    return 0;
  }
  // A refusal here does not return: the loop breaks on its first pass and the unlocks below still
  // run.
  int done = allocate_header_line(ctx, header);
  for (const opdet_rec& component : pick_bundle_components(lines, header)) {
    if (!done) break;
    double quantity = 0;
    // component_quantity has already logged its own reason, so "bundle_failed" is not added to it.
    if (!component_quantity(ctx, component, quantity)) {
      done = 0;
    } else if (!pick_allocate_line(ctx, pick_line_key(component).c_str(),
                                   pick_quantity_text(component, quantity).c_str(), false, true)) {
      // A question put off is no failure: the order is run again once it
      // has been answered.
      if (ctx && !line_question_waiting()) edi_log(*ctx, 1, &component, fmsg("bundle_failed", nullptr));
      done = 0;
    }
  }
  // Reached after success and after a refused line alike, which is why the loop breaks instead of
  // returning.
  dbi_unlock(FileHandle(stock_file, pick_bundle_instance), 0);
  dbi_unlock(FileHandle(ophead_file, pick_bundle_instance), 0);
  return done;
}

int pick_release_bundle(const std::vector<opdet_rec>& lines, const opdet_rec& header) {
  const std::string key = pick_line_key(header);
  // The header goes first, and a refusal there leaves the components untouched.
  if (!pick_release_unpicked(key.c_str(), picked_quantity(key.c_str()))) return 0;
  for (const opdet_rec& component : pick_bundle_components(lines, header)) {
    const std::string component_key = pick_line_key(component);
    if (!pick_release_unpicked(component_key.c_str(), picked_quantity(component_key.c_str()))) return 0;
  }
  return 1;
}
