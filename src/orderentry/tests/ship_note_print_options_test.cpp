// The options asked before ship notes are printed: a refused page list asks
// again at its field, the labels follow the address-label flag, and the
// first ship-note number is shown with its zeros and cleared to -1.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/shipping/ship_note_print_options.h"
#include "tools/run_company.h"

namespace {

struct Options {
  char company[2] = "";
  char pages[31] = "";
  char product[2] = "";
  char consignment[2] = "";
  int address = 0;
  double first = -1;
};

int ask(Options& o, const char* company_selection, int kind) {
  return ship_note_print_options(1, company_selection, o.company, o.pages, o.product, o.consignment, &o.address,
                                 &o.first, kind);
}

}  // namespace

TEST(ShipNotePrintOptions, ARefusedPageListIsAskedAgainWithTheLabels) {
  fixture::RunCompany company("system ST_INSTAL \"YES\"\n", "ship_options_pages", {},
                              "<ENTER>\n9-x<F9>\n<ENTER>\n<CLEAR>1,3<F9>\n");
  Options o;
  o.address = 1;
  EXPECT_EQ(ask(o, "YES", 1), 9);
  EXPECT_STREQ(o.company, "A");
  EXPECT_STREQ(o.pages, "1,3");
  EXPECT_STREQ(o.consignment, "Y");
  EXPECT_EQ(o.address, 1);
  EXPECT_NE(company.capture().find("The page list is not valid"), std::string::npos) << company.capture();
}

TEST(ShipNotePrintOptions, WithoutAddressLabelsTheLabelsAreNoAndTheNumberClears) {
  fixture::RunCompany company("system ST_INSTAL \"YES\"\n", "ship_options_number", {},
                              "<ENTER>\n<CLEAR><F9>\n");
  Options o;
  o.first = 12;
  EXPECT_EQ(ask(o, "NO", 3), 9);
  EXPECT_STREQ(o.consignment, "N");
  EXPECT_EQ(o.address, 0);
  EXPECT_DOUBLE_EQ(o.first, -1);
  EXPECT_NE(company.capture().find("0000000012"), std::string::npos) << company.capture();
  EXPECT_NE(company.capture().find("First ship-note number"), std::string::npos);
}
