// The transport-planning ranges of the release's selection: carriers and
// delivery methods compared by the release, batches and loads through the
// transport selection.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/nominal/narratives.h"
#include "src/release/backorders/stopped_orders/release_run.h"
#include "src/release/transport/transport_selection.h"

namespace {

// Checks the transport ranges at two moments. While the operator fills the form, tp_range_check
// looks at the entries themselves and answers with a field number; during the selection,
// transport_refusal holds each order header against those ranges and answers with a message name
// or null. Blank bounds count as open in the comparisons made here. Batches and loads are passed
// on to TransportSelectionMatch.
constexpr const char* carrier_type = "003";
constexpr const char* delivery_type = "002";

int field_number(const char* field) {
  const int number = getfieldno(field, 0);
  // Falls back to field 1, so the result is never 0, which tp_range_check's caller would read as
  // valid.
  return number > 0 ? number : 1;
}

// An inverted pair: its "from" field after the message.
int inverted(const char* from, const char* to, const char* from_field) {
  // The comparison is by text, not by number: "9" to "10" counts as inverted because "9" sorts
  // after "1". Equal ends pass, and so does a pair with either end blank.
  if (blank_text(from, static_cast<int>(std::strlen(from))) || blank_text(to, static_cast<int>(std::strlen(to))) ||
      std::strcmp(from, to) <= 0)
    return 0;
  fpopmsg("tp_start_before_end_range", 0);
  return field_number(from_field);
}

// A filled bound that leaves the code out.
bool outside(const std::string& code, const char* from, const char* to) {
  // Both ends belong to the range. With "B" to "D", the code "D" is inside, but "DX" is outside
  // because the longer text sorts after "D".
  if (!blank_text(from, 3) && code < std::string(from)) return true;
  return !blank_text(to, 3) && code > std::string(to);
}

}  // namespace

int tp_range_check(const release_transport_ranges& ranges) {
  const struct {
    const char* type;
    const char* code;
    const char* field;
  } codes[] = {{carrier_type, ranges.carrier_from, "carrier_range_from"},
               {carrier_type, ranges.carrier_to, "carrier_range_to"},
               {delivery_type, ranges.delivery_from, "del_range_from"},
               {delivery_type, ranges.delivery_to, "del_range_to"}};
  // The codes are checked before the order of the pairs, and the first failure ends the check, so
  // input resumes at one field at a time. Blank codes are not looked up.
  for (const auto& code : codes)
    if (!blank_text(code.code, 3) && !narrative_check(code.type, code.code, 1, 0)) return field_number(code.field);
  if (int field = inverted(ranges.carrier_from, ranges.carrier_to, "carrier_range_from")) return field;
  if (int field = inverted(ranges.delivery_from, ranges.delivery_to, "del_range_from")) return field;
  if (int field = inverted(ranges.batch_from, ranges.batch_to, "batch_range_from")) return field;
  return inverted(ranges.load_from, ranges.load_to, "load_range_from");
}

// The tests run from carrier to delivery method to batch and load, so an order failing several is
// refused for the first. The range walk only asks whether the result is null; the single-order
// check shows it as a message.
const char* transport_refusal(const release_run& run, const ophead_rec& header, const ophead_xstruct& ext) {
  const release_transport_ranges& ranges = run.ranges;
  if (outside(field_text(header.carrier_code, sizeof header.carrier_code), ranges.carrier_from, ranges.carrier_to))
    return "carrier_out_of_range";
  if (outside(field_text(header.delmeth_code, sizeof header.delmeth_code), ranges.delivery_from, ranges.delivery_to))
    return "deliver_out_of_range";
  transport_selection selection{};
  std::memcpy(selection.status_range, "     ", 4);
  std::snprintf(selection.batch_from, sizeof selection.batch_from, "%s", ranges.batch_from);
  std::snprintf(selection.batch_to, sizeof selection.batch_to, "%s", ranges.batch_to);
  std::snprintf(selection.load_from, sizeof selection.load_from, "%s", ranges.load_from);
  std::snprintf(selection.load_to, sizeof selection.load_to, "%s", ranges.load_to);
  int reason = 0;
  if (TransportSelectionMatch(&selection, header.order_no, &ext, nullptr, nullptr, &reason, 0)) return nullptr;
  // The reason counts only after a failed match; whatever is not the batch is reported as the
  // load.
  return reason == transport_reason::batch ? "batch_out_of_range" : "load_out_of_range";
}
