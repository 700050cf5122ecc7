// Header features seen through the program: the main form's warehouse
// checked for supplier cost prices (DA0398), the order's tax details viewed
// with F9 after the lines (DA0460), and the order's currency shown (DA0659).
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

bool order_entry_header_views_shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

// The main form of a new order for C1, the cursor left on the warehouse.
const std::string main_to_warehouse = "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<DOWN><DOWN><DOWN><DOWN>";

}  // namespace

// With the warehouse on the main form, F9 refuses a warehouse not on file
// and, with supplier cost prices, one the order cannot be costed from; the
// order is not written.
TEST(OrderEntryHeaderViews, MainFormWarehouseChecks) {
  const struct {
    const char* name;
    const char* warehouse;
    std::vector<std::string> features;
    const char* refusal;
  } cases[] = {
      {"not on file", "09", {}, "Warehouse 09 is not on file"},
      {"no supplier costing", "01", {"DA0398"}, "has no currency"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = company_text("system OPSAMEWH \"COPY\"\nsystem STMULTCURR \"YES\"\ntable stkwhmt.m\n" +
                                    std::string(no_orders));
    const std::string empty_warehouses = "table stkwh.m\n";
    text.replace(text.find(empty_warehouses), empty_warehouses.size(), "table stkwh.m\nrow\n  0 \"01\"\n");
    const fixture::RunCompany company(text, std::string("oe-views-wh-") + c.warehouse, c.features);
    const fixture::ProgramRun run =
        order_entry(company, main_to_warehouse + "<CLEAR>" + c.warehouse + "<F9>\n<ENTER>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(order_entry_header_views_shows(run, c.refusal)) << run.capture;
    bool found = true;
    stored_header("000043", &found);
    EXPECT_FALSE(found);
  }
}

// F9 on the offer after the lines shows the order's tax details until the
// confirm key; the order is then completed as usual (closed with F9: it has
// no lines).
TEST(OrderEntryHeaderViews, F9ViewsTheTaxDetails) {
  const std::string tables = "table opheada.m\ntable slcusta.m\ntable cestax.m\nrow\n  0 \"T1\"\n  4 \"City sales tax\"\n";
  const fixture::RunCompany company(company_text(std::string(no_orders) + tables), "oe-views-tax", {"DA0460"});
  set_customer_tax_code("C1", "T1");
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n<F9>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_entry_header_views_shows(run, "F9 View tax")) << run.capture;
  EXPECT_TRUE(order_entry_header_views_shows(run, "City sales tax")) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_EQ(header.status[0], '9');
}

// With currency conversions the order's currency is shown on the main form
// and the codes: a customer in euros shows its code and name; a customer
// without a currency is in the local currency, whose text the codes show
// whole.
TEST(OrderEntryHeaderViews, OrderCurrencyShown) {
  const struct {
    const char* name;
    const char* currency;
    const char* shown;
  } cases[] = {{"euro", "EUR", "Euro"}, {"local", "", "Local currency"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = company_text(std::string(no_orders) + R"(table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "EUR"
  currency_type "01"
  rate 1.25
)");
    const std::string pound = "  11 \"Pound Sterling\"\n  79 2\n";
    text.replace(text.find(pound), pound.size(),
                 pound + "row\n  0 \"     EUR  \"\n  11 \"Euro\"\n  79 2\n"
                         "row\n  0 \"GBP25EUR01\"\n  43 \"/\"\n  77 \"Y\"\n  79 3\n");
    const std::string c1 = "  alpha \"FIRST\"\n";
    text.replace(text.find(c1), c1.size(), c1 + "  currency \"" + c.currency + "\"\n");
    const fixture::RunCompany company(text, std::string("oe-views-currency-") + c.name, {"DA0659"});
    const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(order_entry_header_views_shows(run, c.shown)) << run.capture;
    bool found = false;
    stored_header("000043", &found);
    EXPECT_TRUE(found) << run.capture;
  }
}
