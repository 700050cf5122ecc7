// The ship-note rule of invoicing an order.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/shipping/ship_note_with_invoice.h"
#include "tools/run_company.h"

TEST(ShipNoteWithInvoice, OnlyAPendingShipNoteHoldsTheInvoiceBack) {
  const struct {
    const char* setting;
    const char* flag;
    int expected;
  } cases[] = {{"YES", "Y", 0}, {"YES", "H", 0}, {"YES", "", 0}, {"YES", "P", 1},
               {"YES", "N", 1}, {"NO", "Y", 1},  {"", "Y", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "/" + c.flag);
    // The difference &c - cases is the index of the case, so the seven runs are named shipinv_0 to
    // shipinv_6. The company is built inside the loop so that its OPSHIPINV setting holds for that
    // one case.
    fixture::RunCompany company(std::string("system OPSHIPINV \"") + c.setting + "\"\n",
                                std::string("shipinv_") + std::to_string(&c - cases));
    EXPECT_EQ(ship_note_with_invoice(c.flag), c.expected);
  }
}
