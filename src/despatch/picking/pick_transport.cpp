// The transport-planning selection of orders and lines for a picking list.
#include "src/despatch/picking/pick_transport.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/despatch/picking/create/pick_order_tests.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/release/transport/transport_selection.h"

namespace {

// Looks at the batch and load ranges alone; the carrier and delivery ranges are tested separately
// by the caller.
bool all_empty(const pick_run::transport_ranges& r) {
  return r.batch_from.empty() && r.batch_to.empty() && r.load_from.empty() && r.load_to.empty();
}

// The selection record of the ranges; its planning-status range is never
// filled by the picking list.
transport_selection selection_of(const pick_run::transport_ranges& r) {
  // Zeroing leaves the fields not filled here empty. A range text longer than its field is cut to
  // fit.
  transport_selection s{};
  std::snprintf(s.batch_from, sizeof s.batch_from, "%s", r.batch_from.c_str());
  std::snprintf(s.batch_to, sizeof s.batch_to, "%s", r.batch_to.c_str());
  std::snprintf(s.load_from, sizeof s.load_from, "%s", r.load_from.c_str());
  std::snprintf(s.load_to, sizeof s.load_to, "%s", r.load_to.c_str());
  return s;
}

bool code_in_range(const char* code, std::size_t width, const std::string& from, const std::string& to) {
  return text_in_range(field_text(code, width).c_str(), from, to) == 1;
}

// Whether one line of the order, planned line by line, passes. The lines
// are read through instance 1 with their planning extension, no lock.
int any_line_passes(pick_run& run, const transport_selection& selection) {
  const std::string order = pick_order_number(run);
  char key[opdet_key_length + 1];
  // The order number is padded to ten characters and followed by four blanks in place of a line
  // number, which sorts ahead of a numbered line such as "   1", so the walk starts at the order's
  // first line.
  std::snprintf(key, sizeof key, "%-10.10s%4s", order.c_str(), "");
  if (!pick_position(FileHandle(opdet_file, 1), key, 1)) return 0;
  opdet_rec line{};
  opdet_xstruct line_ext{};
  for (;;) {
    FXSelect(opdet_file, pick_extension::line_planning);
    if (FileReadx(opdet_file, 1, -1, "N", 1, key, lockflag::none, &line, &line_ext, 0, sizeof line,
                  sizeof line_ext) != 1) {
      // Reached at the end of the table as well as on a failed read, so the error code is handed
      // on to tell them apart; if control returns, no line has passed.
      row_read(*Geterrcode(), "order line");
      return 0;
    }
    // Lines are read in key order, so the first one of another order ends the walk.
    if (field_text(line.order_no, 10) != field_text(order.c_str(), 10)) return 0;
    int reason = 0;
    // One matching line is enough. The final -1 asks for the line test, as in
    // pick_line_in_transport; the header test passes 0 and no line.
    if (TransportSelectionMatch(&selection, run.header_row.order_no, &run.header_ext, line.order_no, &line_ext,
                                &reason, -1))
      return -1;
  }
}

}  // namespace

// Returns -1 when the order qualifies and 0 when it does not. The tests on the header already in
// memory come first, so lines are read only when these cannot settle the answer.
int transport_selection_check(pick_run& run) {
  const pick_run::transport_ranges& r = run.tp_ranges;
  if (r.carrier_from.empty() && r.carrier_to.empty() && r.delivery_from.empty() && r.delivery_to.empty() &&
      all_empty(r))
    return -1;
  const ophead_rec& header = run.header_row;
  if (!code_in_range(header.carrier_code, sizeof header.carrier_code, r.carrier_from, r.carrier_to)) return 0;
  if (!code_in_range(header.delmeth_code, sizeof header.delmeth_code, r.delivery_from, r.delivery_to)) return 0;
  // With no batch or load range, the carrier and delivery tests have already decided.
  if (all_empty(r)) return -1;
  const char level = run.header_ext.planning_level[0];
  const transport_selection selection = selection_of(r);
  int reason = 0;
  if (!TransportSelectionMatch(&selection, header.order_no, &run.header_ext, nullptr, nullptr, &reason, 0)) return 0;
  // At level '0' the header's own match is final; at other levels a line must match too.
  if (level == '0') return -1;
  return any_line_passes(run, selection);
}

// Needs the header, the line and both extensions already loaded in the run. Carrier and delivery
// ranges are not tested again here, since they apply to the whole order.
bool pick_line_in_transport(const pick_run& run) {
  const transport_selection selection = selection_of(run.tp_ranges);
  int reason = 0;
  return TransportSelectionMatch(&selection, run.header_row.order_no, &run.header_ext, run.line_row.order_no,
                                 &run.line_ext, &reason, -1) != 0;
}
