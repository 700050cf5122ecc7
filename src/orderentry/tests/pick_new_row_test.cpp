// Pick confirmation of an order at "6": a row typed below its lines is a new
// line, entered on the pick-confirmation details form and stored with the
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// Order 000062 at "6" with one allocated line of P1; service FIT (priced 25
// on C1's list L) and a VAT matrix that gives V20.
const char* const picked_order = R"(
system CEMINUNIT "0"
table cevatmat.m
row
  0 "                    "
  52 "V20"
table opserv.m
row
  service "FIT"
  22 "Fitting"
  44 "Fitting on site"
  86 "HOUR"
  146 25.0
  154 12.0
table ophead.m
row
  order_no "000062"
  customer "C1"
  434 "n"
  747 "N"
  status "6"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000062"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  210 2.0
  226 10.0
  234 10.0
  250 20.0
)";

std::string pick_company() {
  std::string text = company_text(picked_order);
  const std::string plain_list = "table oplist.m\n";
  text.replace(text.find(plain_list), plain_list.size(),
               "table oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"FIT\"\n  price 25.0\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

// The screen of the wait numbered n in a capture.
std::string wait_screen(const std::string& capture, int n) {
  const std::string head = "--- wait " + std::to_string(n) + ":";
  const size_t from = capture.find(head);
  if (from == std::string::npos) return "";
  const size_t to = capture.find("--- ", from + head.size());
  return capture.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

// The order, its header and codes; F7 past the stored line (the array only
// shows it, so each key is asked twice) to the new row; service FIT, its
// service details, 3 on the details form, then the price and value steps.
TEST(PickNewRow, ANewServiceRowOpensThePickDetailsFormAndIsStored) {
  const fixture::RunCompany company(pick_company(), "pick-new-row");
  const std::string keys =
      "000062<F9>\n<F9>\n<F9>\n<F9>\n"
      "<F7>\n<F7>\n"
      "<ENTER>FIT<F9>\n"
      "<F9>\n"
      "3<F9>\n"
      "<F9>\n<F9>\n"
      "<F1>\n<F1>\n";
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry P", keys, now);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  // Wait 9 is the details form of the new row: its fields are drawn.
  const std::string details = wait_screen(run.capture, 9);
  EXPECT_NE(details.find("Long text     Fitting on site"), std::string::npos) << run.capture;
  EXPECT_NE(details.find("Unit          HOUR"), std::string::npos) << run.capture;
  const std::vector<opdet_rec> lines = stored_lines("000062");
  ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
  const opdet_rec& fitting = lines[1];
  EXPECT_STREQ(fitting.line_type, "S");
  EXPECT_EQ(std::string(fitting.product, 3), "FIT");
  EXPECT_DOUBLE_EQ(fitting.qty_ordered, 3);
  EXPECT_DOUBLE_EQ(fitting.net_price, 25);
}
