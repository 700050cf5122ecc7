// Which order headers the order look-up windows offer in each program mode.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/orderlines/browses/order_browse_filter.h"
#include "tools/run_company.h"

namespace {

// ORD6H is held, ORD6P has a picked line, ORD6C only a committed one;
// INV8X was consolidated into another invoice.
constexpr const char* orders = R"(
table ophead.m
row
  order_no "FWD1"
  status "1"
row
  order_no "ORD6"
  status "6"
row
  order_no "ORD6H"
  status "6"
  hold_indicator "H"
row
  order_no "ORD6P"
  status "6"
row
  order_no "ORD6C"
  status "6"
row
  order_no "INV7"
  status "7"
row
  order_no "INV8"
  status "8"
row
  order_no "INV8X"
  status "8"
  476 "O"
row
  order_no "INVC"
  status "C"
row
  order_no "CN8"
  status "8"
row
  order_no "CN7"
  status "7"
row
  order_no "CNC"
  status "C"
row
  order_no "QUO"
  status "Q"
row
  order_no "STD"
  status "S"
table opdet.m
row
  order_no "ORD6P"
  lineno "   1"
  78 "P"
row
  order_no "ORD6C"
  lineno "   1"
  78 "C"
)";

ophead_rec header_of(const char* order) {
  ophead_rec header{};
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  EXPECT_EQ(ARead(FileHandle(ophead_file, 1), 1, key, 1, 0, &header, sizeof header), 0) << order;
  return header;
}

}  // namespace

TEST(OrderBrowseFilter, OffersTheOrdersOfEachMode) {
  fixture::RunCompany company(orders, "order-browse-filter");
  const char* const numbers[] = {"FWD1", "ORD6", "ORD6H", "ORD6P", "ORD6C", "INV7", "INV8",
                                 "INV8X", "INVC", "CN8",  "CN7",   "CNC",   "QUO",   "STD"};
  // One character per order above, in that order: "1" offered, "." not.
  const struct {
    const char* mode;
    const char* offered;
  } cases[] = {
      {"A", "......1......."},  // invoices not consolidated, no credit notes
      {"C", ".........111.."},  // invoiced credit notes
      {"D", ".1111........."},  // awaiting despatch confirmation
      {"I", ".....1111....."},  // invoiced, not credit notes
      {"O", "11111........."},  // open, never "7"
      {"P", "............11"},  // quotations and standard orders
      {"Q", "............1."},
      {"S", ".............1"},
      {"Z", ".1..1........."},  // not held, no despatched line
      {"", "11111111111111"},   // order enquiry: every order
      {"X", "11111111111111"},
  };
  const std::string saved = order_program_mode;
  for (const auto& c : cases) {
    std::snprintf(order_program_mode, sizeof order_program_mode, "%s", c.mode);
    std::string offered;
    for (const char* number : numbers) {
      ophead_rec header = header_of(number);
      offered += order_browse_filter(reinterpret_cast<char*>(&header)) ? '1' : '.';
    }
    EXPECT_EQ(offered, c.offered) << "mode \"" << c.mode << "\"";
  }
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", saved.c_str());
}

namespace {

struct WindowCase {
  const char* name;
  const char* mode;
  const char* keys;
  int last_key;
  const char* number;
};

}  // namespace

// The sequence list, the window, and the number put back.
TEST(OrderBrowse, ChosenOrderComesBackFromEachSequence) {
  const WindowCase cases[] = {
      // By number in pick confirmation: the held order and the one with a
      // picked line are passed over, so the second row is ORD6C.
      {"number", "Z", "<F9>\n<DOWN>\n<F9>\n", 9, "ORD6C     "},
      // By alpha code in despatch confirmation starts on status "6" only.
      {"alpha", "D", "<DOWN>\n<DOWN>\n<F9>\n<F9>\n", 9, "ORD6      "},
      {"abandoned", "O", "<F9>\n<F1>\n", 1, "START"},
      {"no_choice", "O", "<F1>\n", 1, "START"},
      // Automatic credit notes without DA0611 and the sales-tax feature:
      // the four sequences, no invoice sequence.
      {"four_sequences", "A", "<F1>\n", 1, "START"},
  };
  const std::string saved = order_program_mode;
  for (const auto& c : cases) {
    fixture::RunCompany company(orders, std::string("order-browse-") + c.name, {}, c.keys);
    std::snprintf(order_program_mode, sizeof order_program_mode, "%s", c.mode);
    char number[16] = "";
    std::snprintf(number, sizeof number, "%s", c.last_key == 9 ? "" : "START");
    EXPECT_EQ(order_browse(number, FileHandle(ophead_file, 1)), c.last_key) << c.name;
    EXPECT_STREQ(number, c.number) << c.name;
    EXPECT_EQ(company.capture().find("Orders by invoice"), std::string::npos) << c.name;
  }
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", saved.c_str());
}

// With the sales-tax feature, mode "A" offers the invoice sequence, whose
// window gives back the order number rather than the invoice reference.
TEST(OrderBrowse, InvoiceWindowReturnsTheOrderNumber) {
  std::string invoices = orders;
  invoices.insert(invoices.find("table opdet.m"), "row\n  order_no \"ORDA\"\n  status \"8\"\n  354 \"INVREF1\"\n");
  fixture::RunCompany company(invoices, "order-browse-invoice", {"DA0263"},
                              "<DOWN>\n<DOWN>\n<DOWN>\n<DOWN>\n<F9>\n<DOWN>\n<F9>\n");
  const std::string saved = order_program_mode;
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", "A");
  char number[16] = "";
  EXPECT_EQ(order_browse(number, FileHandle(ophead_file, 1)), 9);
  EXPECT_STREQ(number, "ORDA      ");
  EXPECT_NE(company.capture().find("INVREF1"), std::string::npos);
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", saved.c_str());
}
