// F4 on the details form of a new sales-order line in the real order entry
// program: the kit availability of an assembly, its components' figures
// and the most that can be made, a walk into a sub-assembly and back, and
// F1 back to the details.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// C1 has the alternative C5 (1 free), made of 1 of C4.
// Assembly A1 takes 2 of C1 (50 free) and 1 of sub-assembly C2 (3 in
// stock, 2 allocated: 1 free); C2 takes 3 of C4 (1 in stock). Net
// shortages ("BMSHORT" "S").
std::string company_with_bom() {
  std::string text = company_text(std::string(no_orders) + R"(
system BMSHORT "S"
table bmassh.m
row
  assembly_key "01A1"
  description "Assembly one"
  phantom "N"
  qty_decimals "0"
row
  assembly_key "01C2"
  description "Sub-assembly two"
  phantom "N"
  qty_decimals "2"
row
  assembly_key "01C5"
  description "Assembly five"
  phantom "N"
  qty_decimals "0"
table bmassd.m
row
  assembly_key "01A1                  0010999999"
  component "01C1"
  unit "EACH"
  component_type "P"
  description "Component one"
  qty_decimals "0"
  qty_per_bundle 2.0
row
  assembly_key "01A1                  0020999999"
  component "01C2"
  unit "EACH"
  component_type "P"
  description "Sub-assembly two"
  qty_decimals "0"
  qty_per_bundle 1.0
row
  assembly_key "01C2                  0010999999"
  component "01C4"
  unit "EACH"
  component_type "P"
  description "Component four"
  qty_decimals "2"
  qty_per_bundle 3.0
row
  assembly_key "01C5                  0010999999"
  component "01C4"
  unit "EACH"
  component_type "P"
  description "Component four"
  qty_decimals "0"
  qty_per_bundle 1.0
)");
  const std::string p1 = "table stock.m\n";
  text.replace(text.find(p1), p1.size(), p1 + R"(row
  warehouse "01"
  product "A1"
  description "Assembly one"
  unit "EACH"
  qty_in_stock 100.0
  selling_price 10.0
row
  warehouse "01"
  product "C1"
  description "Component one"
  92 "01C5"
  unit "EACH"
  528 "n"
  qty_in_stock 50.0
row
  warehouse "01"
  product "C5"
  description "Assembly five"
  386 "Assembly five, the alternative"
  unit "EACH"
  528 "n"
  qty_in_stock 1.0
row
  warehouse "01"
  product "C2"
  description "Sub-assembly two"
  unit "EACH"
  528 "n"
  qty_in_stock 3.0
  allocated_qty 2.0
row
  warehouse "01"
  product "C4"
  description "Component four"
  unit "EACH"
  528 "n"
  qty_in_stock 1.0
)");
  const std::string bom_off = "system BM_INSTAL \"NO\"\n";
  text.erase(text.find(bom_off), bom_off.size());
  return text;
}

// The screen of the wait with that number in the capture.
std::string wait_screen(const std::string& capture, int wait) {
  const std::string heading = "--- wait " + std::to_string(wait) + ":";
  const std::size_t from = capture.find(heading);
  if (from == std::string::npos) return "";
  const std::size_t to = capture.find("--- wait ", from + heading.size());
  return capture.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

// Quantity 2 of A1 and F4: C1 needs 4 of 50 free, C2 2 of 1 free (short 1),
// so 1 can be made. F2 on C2 kits the 1 of it not covered by free stock:
// C4 needs 3.00 of 1.00 (short 2.00), 0.33 can be made. F1 goes back to A1,
// F1 again back to the details; the work file is gone at the end.
TEST(DetailsKitEnquiry, F4ShowsTheComponentsFiguresWalksDownAndComesBack) {
  const fixture::RunCompany company(company_with_bom(), "details-kit-enquiry");
  // After F4: the second row and F2, F1, F1; then F1 abandons the line,
  // F1 leaves the lines, and the order and the program are left.
  const fixture::ProgramRun run = order_entry(
      company, header_keys + "01\nA1<F9>\n2<F4>\n<DOWN><F2>\n<F1>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string level1 = wait_screen(run.capture, 10), level2 = wait_screen(run.capture, 11),
                    back = wait_screen(run.capture, 12), details = wait_screen(run.capture, 13);
  for (const char* text : {"CHOOSE trial_kit_level:1", "Assembly  01 A1", "Level  1", "Quantity  2 ",
                           "Most that can be made now       1\n",
                           "01>C1             4          50         0          50         0\n",
                           "01 C2             2          3          2          1          1          Sub\n"})
    EXPECT_NE(level1.find(text), std::string::npos) << text << "\n" << level1;
  for (const char* text : {"CHOOSE trial_kit_level:2", "Assembly  01 C2", "Level  *2*", "Quantity  1.00",
                           "Most that can be made now       0.33\n",
                           "01>C4             3.00       1.00       0.00       1.00       2.00\n"})
    EXPECT_NE(level2.find(text), std::string::npos) << text << "\n" << level2;
  EXPECT_NE(back.find("CHOOSE trial_kit_level:1"), std::string::npos) << back;
  EXPECT_NE(back.find("01 C2             2          3          2          1          1"), std::string::npos)
      << back;
  EXPECT_NE(details.find("F4 Trial kit"), std::string::npos) << details;
  EXPECT_EQ(details.find("Most that can be made"), std::string::npos) << details;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    if (!entry.is_directory()) {
      EXPECT_NE(entry.path().filename().string().rfind("bm", 0), 0u) << entry.path();
    }
  }
}

// F5 at level 2 comes back to level 1 (where it stops); F7 on C2 shows its
// path from A1 and the quantity of it per A1; F9 on C1 shows its details
// until a key; F1 back to the details.
TEST(DetailsKitEnquiry, TopPathAndDetailsKeys) {
  const fixture::RunCompany company(company_with_bom(), "details-kit-keys");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nA1<F9>\n2<F4>\n<DOWN><F2>\n<F5>\n<DOWN><F7>\n<ENTER>\n<F9>\n<ENTER>\n"
                                         "<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string top = wait_screen(run.capture, 12), path = wait_screen(run.capture, 13),
                    details = wait_screen(run.capture, 15);
  EXPECT_NE(top.find("CHOOSE trial_kit_level:1"), std::string::npos) << top;
  EXPECT_NE(top.find("Assembly  01 A1"), std::string::npos) << top;
  for (const char* text : {"Place in the structure:", "01A1 > 01C2", "EACH 1 per 01A1"})
    EXPECT_NE(path.find(text), std::string::npos) << text << "\n" << path;
  for (const char* text : {"GETKEY trial_kit_details:1", "Component       01 C1", "Component one",
                           "Required        4", "Physical    50", "Press Enter"})
    EXPECT_NE(details.find(text), std::string::npos) << text << "\n" << details;
}

// F4 on a product without a bill of materials says so and comes back to
// the details, the work file gone.
TEST(DetailsKitEnquiry, ProductWithoutBillOfMaterials) {
  const fixture::RunCompany company(company_with_bom(), "details-kit-no-bom");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n2<F4>\n<ENTER>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string refused = wait_screen(run.capture, 10), details = wait_screen(run.capture, 11);
  EXPECT_NE(refused.find("Assembly 01P1 has no bill of materials"), std::string::npos) << refused;
  EXPECT_NE(details.find("F4 Trial kit"), std::string::npos) << details;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    if (!entry.is_directory()) {
      EXPECT_NE(entry.path().filename().string().rfind("bm", 0), 0u) << entry.path();
    }
  }
}

// Thirteen components of one each, 20 in stock: page 1 of 2 shows the first
// twelve, F6 page 2 the thirteenth, F6 there stays, F3 goes back to page 1.
TEST(DetailsKitEnquiry, ComponentsAPageAtATime) {
  std::string bom = "table bmassh.m\nrow\n  assembly_key \"01K1\"\n  qty_decimals \"0\"\ntable bmassd.m\n";
  std::string stock = "table stock.m\nrow\n  warehouse \"01\"\n  product \"K1\"\n  unit \"EACH\"\n  qty_in_stock 9.0\n";
  for (int n = 1; n <= 13; ++n) {
    char row[200];
    std::snprintf(row, sizeof row,
                  "row\n  assembly_key \"01K1                  %03d0999999\"\n  component \"01K%02d\"\n"
                  "  component_type \"P\"\n  qty_per_bundle 1.0\n",
                  n, n + 10);
    bom += row;
    std::snprintf(row, sizeof row, "row\n  warehouse \"01\"\n  product \"K%02d\"\n  528 \"n\"\n  qty_in_stock 20.0\n",
                  n + 10);
    stock += row;
  }
  std::string text = company_text(std::string(no_orders) + bom);
  const std::string stock_table = "table stock.m\n";
  text.replace(text.find(stock_table), stock_table.size(), stock.substr(0, stock.size()));
  const std::string bom_off = "system BM_INSTAL \"NO\"\n";
  text.erase(text.find(bom_off), bom_off.size());
  const fixture::RunCompany company(text, "details-kit-pages");
  const fixture::ProgramRun run = order_entry(
      company, header_keys + "01\nK1<F9>\n2<F4>\n<F6>\n<F6>\n<F3>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string first = wait_screen(run.capture, 10), second = wait_screen(run.capture, 11),
                    still = wait_screen(run.capture, 12), again = wait_screen(run.capture, 13);
  EXPECT_NE(first.find("Page 1 of 2"), std::string::npos) << first;
  EXPECT_NE(first.find("01 K22"), std::string::npos) << first;
  EXPECT_EQ(first.find("01 K23"), std::string::npos) << first;
  EXPECT_NE(second.find("Page 2 of 2"), std::string::npos) << second;
  EXPECT_NE(second.find("01>K23"), std::string::npos) << second;
  EXPECT_EQ(second.find("K22"), std::string::npos) << second;
  EXPECT_NE(still.find("Page 2 of 2"), std::string::npos) << still;
  EXPECT_NE(again.find("Page 1 of 2"), std::string::npos) << again;
  EXPECT_NE(again.find("01>K11"), std::string::npos) << again;
}

// F10 prints the level: the assembly, then each component with its figures.
TEST(DetailsKitEnquiry, F10PrintsTheLevel) {
  const fixture::RunCompany company(company_with_bom(), "details-kit-print");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nA1<F9>\n2<F4>\n<F10>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::string printed;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool")) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    if (text.str().find("Trial kit") != std::string::npos) printed = text.str();
  }
  for (const char* text : {"Assembly      01 A1                    Assembly one", "Quantity      2 ",
                           "Phantom   N\n", "\n         01 C1                         Component one",
                           "\n         01 C2                   Sub   Sub-assembly two",
                           "0.00   4            50           0            50           0",
                           "0.00   2            3            2            1            1"})
    EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
}

// F4 on C1 lists its alternative C5; F9 kits C5 for the 2 x 2 of C1 less
// C5's 1 free: 3, so C4 (1 free) is short 2. F1 goes back to A1.
TEST(DetailsKitEnquiry, F4KitsAnAlternativeOfAComponent) {
  const fixture::RunCompany company(company_with_bom(), "details-kit-alternative");
  const fixture::ProgramRun run = order_entry(
      company, header_keys + "01\nA1<F9>\n2<F4>\n<F4>\n<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string list = wait_screen(run.capture, 11), level2 = wait_screen(run.capture, 12),
                    back = wait_screen(run.capture, 13);
  for (const char* text : {"CHOOSE bm_find_alternatives", "Alternatives of             01C1",
                           ">01C5                    Assembly five, the alternative", "F9 Kit the alternative"})
    EXPECT_NE(list.find(text), std::string::npos) << text << "\n" << list;
  for (const char* text : {"Assembly  01 C5", "Quantity  3 ", "01>C4             3          1          0          1          2"})
    EXPECT_NE(level2.find(text), std::string::npos) << text << "\n" << level2;
  EXPECT_NE(back.find("Assembly  01 A1"), std::string::npos) << back;
}
