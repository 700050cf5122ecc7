// The lots of a line from the line array (DA0740, pick confirmation or
// invoice) and the check of the order's lots before line entry is left.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/forms.h"
#include "src/orderlines/line_steps/line_lots_notes.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Invoice ORD1 with one product line of 2 despatched and no lots.
const char* const lot_tables = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system OPEXPIRE "NO"
table oplott.m
table stockex.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
22 "P1"
)";

}  // namespace

TEST(LineLotsNotes, F4EntersTheLotsOfAProductLine) {
  fixture::RunCompany company(lot_tables, "line_lots_entry", {"DA0740"}, "<F4>\n<F1>\n");
  OrderContexts c(order_mode::direct_invoice | order_mode::invoice, 1);
  set_row_text(c.line.line.line_type, "P");
  set_row_text(c.line.line.warehouse, "W1");
  opdet_set_key(c.line.line, "ORD1", 1);
  c.line.reading = -1;
  ASSERT_TRUE(lots_and_notes_on());
  line_lots_and_notes(&c.order, &c.line);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("F4 Lots"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("F13 Notes"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Lots of the order line"), std::string::npos) << capture;
}

// Lines without lots are the operator's choice in the invoice program; a
// sales order is never asked.
TEST(LineLotsNotes, LeavingLineEntryChecksTheOrdersLots) {
  const struct {
    unsigned mode;
    const char* keys;
    bool complete;
  } cases[] = {
      {order_mode::direct_invoice | order_mode::invoice, "<F1>\n", false},
      {order_mode::direct_invoice | order_mode::invoice, "<F9>\n", true},
      {order_mode::sales_order | order_mode::allocates, "", true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.keys);
    fixture::RunCompany company(lot_tables, "order_lots_complete", {"DA0740"}, t.keys);
    OrderContexts c(t.mode, 1);
    EXPECT_EQ(order_lots_complete(&c.order), t.complete);
  }
}
