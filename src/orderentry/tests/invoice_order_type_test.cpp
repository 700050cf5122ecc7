// The order type and channel of an invoice on the header details: a change
// to a stored invoice is put to the operator, who keeps it (F9) or takes it
// back (F1); a new invoice is not asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_order_type.h"
#include "tools/run_company.h"

TEST(InvoiceOrderType, AChangedChannelIsKeptWithF9OrTakenBackWithF1) {
  struct Case {
    const char* name;
    bool existing;
    const char* keys;
    bool accepted;
    const char* channel;
    bool marked;
  };
  const std::vector<Case> cases = {
      {"kept", true, "<F9>\n", true, "CH2", true},
      {"restored", true, "<F1>\n", false, "CH1", false},
      {"new-document", false, "", true, "CH2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("", std::string("ie-order-type-") + c.name, {}, c.keys);
    invoice_document document;
    document.existing = c.existing;
    std::snprintf(document.extension.channel_number, sizeof document.extension.channel_number, "CH2");
    EXPECT_EQ(invoice_order_type_accepted(&document, "", "CH1"), c.accepted);
    EXPECT_STREQ(document.extension.channel_number, c.channel);
    EXPECT_EQ(document.order_type_changed, c.marked);
    if (c.existing) {
      EXPECT_NE(company.capture().find("The order type or channel changed"), std::string::npos);
    }
  }
}
