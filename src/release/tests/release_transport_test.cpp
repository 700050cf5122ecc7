// The transport ranges of the release: inverted pairs refused at their
// "from" field, orders outside a carrier or delivery-method range left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/backorders/stopped_orders/release_run.h"
#include "tools/run_company.h"

namespace {

// Builds a set of ranges from plain texts. The struct starts zeroed and snprintf cuts each text to
// its field, so every bound stays terminated. The batch pair comes last with defaults, so callers
// that test only carrier or delivery can leave it out.
release_transport_ranges ranges_of(const char* carrier_from, const char* carrier_to, const char* delivery_from,
                                   const char* delivery_to, const char* batch_from = "",
                                   const char* batch_to = "") {
  release_transport_ranges ranges{};
  std::snprintf(ranges.carrier_from, sizeof ranges.carrier_from, "%s", carrier_from);
  std::snprintf(ranges.carrier_to, sizeof ranges.carrier_to, "%s", carrier_to);
  std::snprintf(ranges.delivery_from, sizeof ranges.delivery_from, "%s", delivery_from);
  std::snprintf(ranges.delivery_to, sizeof ranges.delivery_to, "%s", delivery_to);
  std::snprintf(ranges.batch_from, sizeof ranges.batch_from, "%s", batch_from);
  std::snprintf(ranges.batch_to, sizeof ranges.batch_to, "%s", batch_to);
  return ranges;
}

}  // namespace

TEST(ReleaseTransport, InvertedPairsAreRefused) {
  // The script holds three Enters, one for each of the three refused calls below.
  fixture::RunCompany company("", "release_tp_ranges", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  setapp("op", "release_stopped_ords", 10);
  EXPECT_EQ(tp_range_check(ranges_of("C1", "C2", "D1", "D2", "B1", "B2")), 0);
  EXPECT_EQ(tp_range_check(ranges_of("", "C2", "", "")), 0) << "an open end is no pair";
  // No form is bound here, so the refused field is reported as field 1.
  EXPECT_EQ(tp_range_check(ranges_of("C2", "C1", "", "")), 1);
  // Each refused call inverts a single pair, here D2 before D1, so the result can come from that
  // pair alone.
  EXPECT_EQ(tp_range_check(ranges_of("", "", "D2", "D1")), 1);
  EXPECT_EQ(tp_range_check(ranges_of("", "", "", "", "B2", "B1")), 1);
  EXPECT_NE(company.capture().find("The start of the range is after its end"), std::string::npos);
}

// The order has carrier C5 and delivery method D5. C5 lies before a start of C6 and after an end
// of C4. In the third case C5 fits C1 to C9, so the check goes on to the delivery range, where D5
// lies before D6.
TEST(ReleaseTransport, CarrierAndDeliveryBoundsLeaveOrdersOut) {
  fixture::RunCompany company("", "release_tp_orders");
  release_run run;
  ophead_rec header{};
  set_row_text(header.order_no, "ORD1      ");
  set_row_text(header.carrier_code, "C5");
  set_row_text(header.delmeth_code, "D5");
  const ophead_xstruct ext{};
  const struct {
    release_transport_ranges ranges;
    const char* refusal;
  } cases[] = {
      {ranges_of("C6", "", "", ""), "carrier_out_of_range"},
      {ranges_of("", "C4", "", ""), "carrier_out_of_range"},
      {ranges_of("C1", "C9", "D6", "D9"), "deliver_out_of_range"},
  };
  for (const auto& c : cases) {
    run.ranges = c.ranges;
    // Only the ranges change between cases; the run, header and extension are shared. A null
    // refusal becomes an empty text, which matches none of the expected codes.
    const char* refusal = transport_refusal(run, header, ext);
    EXPECT_STREQ(refusal ? refusal : "", c.refusal);
  }
}
