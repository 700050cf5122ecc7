// F8 on the details form of a sales-order line in the real order entry
// program: the stock roll of the line's product, and back to the details.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// The screen of the wait whose heading begins so, from the position given.
std::string screen_of(const std::string& capture, const std::string& heading, std::size_t from = 0) {
  const std::size_t at = capture.find("--- wait ", from);
  for (std::size_t pos = at; pos != std::string::npos; pos = capture.find("--- wait ", pos + 1)) {
    const std::size_t colon = capture.find(": ", pos);
    if (capture.compare(colon + 2, heading.size(), heading) != 0) continue;
    const std::size_t end = capture.find("--- ", capture.find('\n', pos));
    return capture.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  }
  return "";
}

}  // namespace

// Quantity 2 of P1 and F8: the roll of 01P1 opens on its 100 in stock; F1
// leaves it for the details form, shown again with the quantity typed, where
// F1 abandons the line.
TEST(DetailsStockRoll, F8ShowsTheProductsStockRollAndComesBack) {
  const fixture::RunCompany company(company_text(), "details-stock-roll");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n2<F8>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string roll = screen_of(run.capture, "GETKEY mr_roll_browse");
  EXPECT_NE(roll.find("Stock roll of 01P1"), std::string::npos) << roll;
  EXPECT_NE(roll.find("Opening 100.00"), std::string::npos) << roll;
  const std::size_t after = run.capture.find("GETKEY mr_roll_browse");
  const std::string details = screen_of(run.capture, "GET opdet", after);
  for (const char* text : {"F8 Future stock", "Description   Product one", "List price"})
    EXPECT_NE(details.find(text), std::string::npos) << text << "\n" << details;
  EXPECT_EQ(details.find("Stock roll of"), std::string::npos) << details;
}
