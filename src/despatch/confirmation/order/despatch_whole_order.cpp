// The despatch of a whole order.
#include "src/despatch/confirmation/order/despatch_whole_order.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_line_factor.h"
#include "src/despatch/confirmation/lines/despatch_line_store.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/discounts/bundles/bundle_despatch_check.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Despatches an order's lines at their allocated quantities in one walk. Two earlier walks prepare
// it: whole_order_bundle_checks leaves the blocked bundles in the run, which L4000 then reads, and
// whole_order_issue_question settles the operator's answer. L4000 hands lines to
// whole_order_despatch_line, which sets quantities, issues stock, settles status and value and
// stores the line. A pending_bundle gathers component costs along the way until close_bundle
// writes them to the bundle header through a separate file instance. A failed document ends the
// walk.
constexpr int whole_order_bundle_instance = 4;  // the pending bundle header, apart from the line walk

// The bundle whose components are being despatched: its header's key, its
// despatched quantity and the cost of its components per bundle unit.
struct pending_bundle {
  bool pending = false;
  // The 14 characters that start at the header line's order_no, enough to read that line again by
  // key.
  char key[opdet_key_length + 1] = {};
  // Divisor for the component quantities. It is 1 when the header's despatched quantity is 0, so
  // the division stays defined.
  double quantity = 1;
  double cost = 0;
};

// The pending bundle's header takes the accumulated cost. A header that
// cannot be read or written fails the order's document.
void close_bundle(despatch_run& run, pending_bundle& bundle) {
  if (!bundle.pending) return;
  // The bundle is copied and reset before the file is touched, so a second call does nothing,
  // whether or not this one succeeds.
  const pending_bundle closed = bundle;
  bundle = pending_bundle{};
  if (FileHandle(opdet_file, whole_order_bundle_instance) < 0) FileOpen(opdet_file, whole_order_bundle_instance, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", closed.key);
  opdet_rec header_line{};
  // The read yields 0 on success and otherwise a negative number: std::min turns an error code of
  // 0 or above into -1, so a failed read cannot pass the >= 0 test.
  const bool read = despatch_row_wait(fmsg("line_named", closed.key, nullptr), [&] {
                      return FileRead(opdet_file, whole_order_bundle_instance, "D", 1, key, lockflag::lock, &header_line, 0)
                                 ? 0
                                 : std::min(*Geterrcode(), -1);
                    }) >= 0;
  if (read) {
    header_line.cost = closed.cost;
    header_line.unit_cost =
        factor_convert_b(closed.cost, run.value_decimals, despatch_line_factor(header_line),
                         despatch_factor_operator(header_line));
    const bool written = FileRewrite(opdet_file, whole_order_bundle_instance, &header_line);
    FileUnlock(opdet_file, whole_order_bundle_instance);
    if (written) return;
  }
  // A document that has already failed keeps its first message.
  if (!despatch_document_failed(run))
    despatch_document_fail(run, fmsg("line_rewrite_error", closed.key, std::to_string(*Geterrcode()).c_str(), nullptr));
}

int text_decimals(const char* text, int otherwise) {
  // Only the first character counts: "3" gives 3 and a blank gives the fallback. The one-character
  // string gives atoi a terminated text.
  return blank_text(text, 1) ? otherwise : std::atoi(std::string(text, 1).c_str());
}

// Skips the components after a bundle header that cannot be despatched;
// true with the first line after them in run.line.
bool skip_components(despatch_run& run, char* key, const char* order) {
  // The walk's position moves on with the reads, so the line found here must be used by the caller
  // and not read again. False means that the order ended among the components.
  while (despatch_next_line(run, key, order))
    if (!opdet_bundle_component(run.line)) return true;
  return false;
}

// The line's status and counts from its despatched quantity; its value and
// tax at the despatched quantity.
void whole_order_settle_line(despatch_run& run) {
  opdet_rec& line = run.line;
  const bool named = run.run_mode == "I" || run.run_mode == "N";
  // Modes "I" and "N" measure against the ordered quantity, other modes against the allocated one.
  // With 10 ordered, 6 allocated and 6 despatched, the line becomes 'P' in mode "I" but 'D'
  // elsewhere.
  const double reference = named ? line.qty_ordered : line.qty_allocated;
  const int decimals = text_decimals(run.stock.qty_decimals, run.qty_decimals);
  const bool component = opdet_bundle_component(line) != 0;
  // Both sides are rounded to the same decimals, so a tiny floating-point difference does not make
  // a line part despatched.
  if (vemoround(reference, decimals, 0) > vemoround(line.qty_despatched, decimals, 0) && line.qty_despatched > 0) {
    line.order_line_status[0] = 'P';
    if (!component) ++run.lines_part_despatched;
  } else {
    line.order_line_status[0] = 'D';
  }
  // A line with nothing despatched has taken 'D' above but is not counted, and its value and tax
  // stay as they were.
  if (line.qty_despatched <= 0) return;
  // A part despatched line counts here as well as in lines_part_despatched, as it does in L2500.
  if (!component) ++run.lines_despatched;
  line.value = vemoround(line.qty_despatched * line.net_price, run.local_decimals, 0);
  run.header_lp.lp_flags = lp_basis_4(run.header_lp.lp_flags);
  line_value_tax(&line.value, line.unit_qty_despatched, line.unit_net_price, &line, run.local_decimals, &run.line_lp,
                 &run.header_lp, &run.line_ext);
}

// Despatches the line in run.line; false when it is passed over.
bool whole_order_despatch_line(despatch_run& run, pending_bundle& bundle) {
  opdet_rec& line = run.line;
  const char status = line.order_line_status[0];
  // Lines already despatched or part despatched are passed over, so running the order again does
  // not issue their stock twice.
  if (status == 'D' || status == 'P' || line.line_type[0] == opdet_line_type::comment) return false;
  const int qty_decimals = text_decimals(line.qty_dec, run.qty_decimals);
  const int unit_qty_decimals =
      unit_decimals(run.multi_unit > 0, line.unit, nullptr, line.unit_qty_dec, run.qty_decimals);
  line.qty_despatched = vemoround(line.qty_allocated, qty_decimals, 0);
  // In modes "I" and "N" an unallocated line is left unstored with its old status; in other modes
  // it goes on with quantity 0.
  if ((run.run_mode == "I" || run.run_mode == "N") && line.qty_despatched == 0) return false;
  line.unit_qty_despatched = vemoround(line.unit_qty_allocated, unit_qty_decimals, 0);
  // Kept for comparison after the stock issue, to tell whether the despatched quantity has
  // changed.
  const double requested = line.qty_despatched;
  const char type = line.line_type[0];
  if (run.stock_installed && (type == opdet_line_type::stock || type == opdet_line_type::service)) {
    if (type == opdet_line_type::stock) {
      run.line_qty_decimals = qty_decimals;
      run.gosub.call("update_stock", [&] { update_stock(run); });
      if (despatch_document_failed(run)) return false;
    }
    if (bundle.pending) {
      // Cost per bundle unit: 6 components at cost 2 for 3 bundles add 6 / 3 * 2 = 4. The first
      // stock or service line that is not a component ends the bundle.
      if (opdet_bundle_component(line))
        bundle.cost += line.qty_despatched / bundle.quantity * line.cost;
      else
        close_bundle(run, bundle);
    }
  } else if (despatch_bundle_header(line)) {
    // A new header ends the bundle before it, whose cost must be written before its key is
    // replaced.
    close_bundle(run, bundle);
    bundle.pending = true;
    std::snprintf(bundle.key, sizeof bundle.key, "%-14.14s", line.order_no);
    bundle.quantity = line.qty_despatched != 0 ? line.qty_despatched : 1;
  }
  line.unit_cost =
      factor_convert_b(line.cost, run.value_decimals, despatch_line_factor(line), despatch_factor_operator(line));
  // When the quantity changed, the unit quantity is worked back from it through the line's factor,
  // so the two still agree; otherwise the rounded allocated unit quantity stands.
  if (line.qty_despatched != requested)
    line.unit_qty_despatched =
        line.qty_despatched == 0 ? 0
                                 : factor_unconvert(line.qty_despatched, unit_qty_decimals,
                                                    despatch_line_factor(line), despatch_factor_operator(line));
  whole_order_settle_line(run);
  std::memcpy(line.dt_vehicle_ref, run.header.vehicle_ref, 10);
  despatched_line_store(run);
  return true;
}

}  // namespace

void whole_order_issue_question(despatch_run& run) {
  run.first_confirm = -1;  // each order's answer is its own
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  const bool named = run.run_mode == "I" || run.run_mode == "N";
  while (run.stock_installed && despatch_next_line(run, key, order)) {
    const opdet_rec& line = run.line;
    const char status = line.order_line_status[0];
    // Follows the tests by which whole_order_despatch_line passes over a line, so the question
    // comes only for an order with stock to issue. The first such line is enough.
    if (line.line_type[0] == opdet_line_type::stock && status != 'D' && status != 'P' &&
        !(named && line.qty_allocated == 0)) {
      despatch_issue_question(run);
      return;
    }
  }
}

void whole_order_bundle_checks(despatch_run& run) {
  // The set holds line numbers without the order number, so entries left from another order would
  // block the wrong lines here.
  run.blocked_bundles.clear();
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  while (despatch_next_line(run, key, order))
    if (despatch_bundle_header(run.line) &&
        bundle_despatch_check(run.line, run.line.warehouse, run.line.product, 0) != 0)
      run.blocked_bundles.insert(opdet_lineno(run.line));
}

void L4000(despatch_run& run) {
  run.gosub.enter("L4000");
  pending_bundle bundle;
  dbi_unlock(run.stock_handle, 0);
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  // True when skip_components has already read the next line into run.line; reading again would
  // lose that line.
  bool have_line = false;
  while (!despatch_document_failed(run)) {
    if (!have_line && !despatch_next_line(run, key, order)) break;
    have_line = false;
    if (despatch_bundle_header(run.line) && run.blocked_bundles.count(opdet_lineno(run.line)) != 0) {
      // The bundle before it has had all its components: it takes their cost.
      close_bundle(run, bundle);
      if (despatch_document_failed(run) || !skip_components(run, key, order)) break;
      have_line = true;
      continue;
    }
    whole_order_despatch_line(run, bundle);
  }
  // The last bundle has no later line to close it. After a failure its header is left alone.
  if (!despatch_document_failed(run)) close_bundle(run, bundle);
}
