// Selection of the standard orders that generate orders copies.
#include "src/cyclor/generate_orders_selection.h"

#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"


// Decides whether a standard order is to be copied, testing the header's own columns first and
// reading the order's lines last, only when a product group is asked for. Both ends of a range are
// inclusive, and an empty end leaves it open upwards. The caller works out the day numbers once
// and passes them to each test, including the repeat on the locked header.
int range_test(const char* value, const char* start, const char* end) {
  if (_scomp(value, start) < 0) return -1;
  if (end && *end && _scomp(value, end) > 0) return -1;
  return 0;
}

// Moves the position of the shared opdet handle, so a later reader must set its own, as
// copy_template_lines does.
int line_group_test(int opdet_handle, const ophead_rec& header, const char* group) {
  const std::string order = std::string(row_text(header.order_no)).substr(0, 10);
  char key[128] = {};
  std::strncpy(key, order.c_str(), sizeof key - 1);
  // A table that fails selects nothing: the run stops on the failure.
  if (read_failed(ARead(opdet_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0))) return -1;
  opdet_rec line{};
  while (ARead(opdet_handle, readmode::next, key, 1, lockflag::none, &line, sizeof line) >= 0 &&
         std::strncmp(line.order_no, order.c_str(), 10) == 0) {
    // One matching line is enough, whatever its type.
    if (_scomp(std::string(row_text(line.analysis_c)).c_str(), group) == 0) return 0;
  }
  return -1;
}

selection_days selection_range_days(const generate_parameters& p) {
  // Day numbers compare in calendar order, which the text would not: "02/01/25" sorts before
  // "31/12/24".
  return {datchk(*p.date_start ? p.date_start : "01/01/80"),
          datchk(*p.date_end ? p.date_end : "31/12/30")};
}

bool standard_order_selected(const ophead_rec& h, const generate_parameters& p,
                             selection_days days, int opdet_handle) {
  const long due = datchk(std::string(row_text(h.date_received)).c_str());
  // A date that gives no positive day number is never due, whatever the range.
  if (due < 1 || due < days.start || due > days.end) return false;
  const struct {
    std::string value;
    const char* start;
    const char* end;
  } ranges[] = {
      {std::string(row_text(h.customer)), p.cust_start, p.cust_end},
      {std::string(row_text(h.cust_alpha)), p.alpha_start, p.alpha_end},
      {std::string(row_text(h.territory)), p.terr_start, p.terr_end},
      {std::string(row_text(h.class_)), p.class_start, p.class_end},
      {std::string(row_text(h.region)), p.region_start, p.region_end},
      {std::string(row_text(h.tran_code1)), p.anala_start, p.anala_end},
      {std::string(row_text(h.tran_code2)), p.analb_start, p.analb_end},
      {std::string(row_text(h.tran_code3)), p.analc_start, p.analc_end},
      {std::string(row_text(h.order_no)), p.order_start, p.order_end},
  };
  // All nine ranges must hold; the first miss rejects the order.
  for (const auto& range : ranges)
    if (range_test(range.value.c_str(), range.start, range.end) < 0) return false;
  return !*p.pgroupc || line_group_test(opdet_handle, h, p.pgroupc) == 0;
}
