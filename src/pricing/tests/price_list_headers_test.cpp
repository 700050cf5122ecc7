// The price-list header look-ups: all lists, one account's lists, the
// accounts of one list, and the purchase lists of a supplier.
#include <gtest/gtest.h>

#include <string>

#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_list_headers.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// The blank product makes a row a list header; the BOLT row is an ordinary entry and must stay out
// of the look-ups. In key order the sales headers are L1, L1 for C1, L2 for C1 and L3, which the
// cursor keys in the test count on.
const char* const lists = R"(
system POFILESDD "po/"
table oplist.m
row
list_code "L1"
34 "GBP"
40 "Main list"
row
list_code "L1"
account "C1"
34 "GBP"
40 "Main list for C1"
row
list_code "L1"
product "BOLT"
40 "an entry"
row
list_code "L2"
account "C1"
34 "EUR"
40 "Euro list for C1"
row
list_code "L3"
34 "GBP"
40 "Trade list"
table polist.m
row
supplier "S1"
list_code "P1"
34 "GBP"
40 "Supplier one list"
row
supplier "S2"
list_code "P2"
40 "Supplier two list"
)";

// The part of the capture since the last look.
struct Screens {
  // Held by reference, so the company has to outlive this object.
  const fixture::RunCompany& company;
  std::size_t seen = 0;
  std::string next() {
    const std::string all = company.capture();
    const std::string part = all.substr(seen);
    seen = all.size();
    return part;
  }
};

TEST(PriceListHeaders, ListsAccountsAndSuppliers) {
  // One script serves all five look-ups in turn: two DOWNs and F9 for the first, DOWN and F9 for
  // the second, F9 alone for the third and fourth, F1 for the last. Adding or moving a look-up
  // shifts the keys of those after it.
  fixture::RunCompany company(lists, "price_list_headers", {}, "<DOWN>\n<DOWN>\n<F9>\n<DOWN>\n<F9>\n<F9>\n<F9>\n<F1>\n");
  Screens screens{company};

  char code[4] = "";
  EXPECT_EQ(price_list_code_pick(code), 1);  // the third header: L2 of C1
  EXPECT_STREQ(code, "L2 ");
  std::string shown = screens.next();
  EXPECT_NE(shown.find("Price lists"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Trade list"), std::string::npos);
  EXPECT_EQ(shown.find("an entry"), std::string::npos);  // entries are not headers

  char account[9] = "C1";
  char list[4] = "";
  char key[121] = "";
  const int sales = FileHandle(oplist_file_no, 1);
  // C1 has headers in L1 and L2, so a single DOWN reaches L2. The account comes back padded to its
  // eight characters.
  EXPECT_EQ(account_price_lists(account, list, sales, key, 0), 1);
  EXPECT_STREQ(list, "L2 ");
  EXPECT_STREQ(account, "C1      ");
  shown = screens.next();
  EXPECT_NE(shown.find("Price lists of account C1"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Trade list"), std::string::npos);

  std::strcpy(list, "L1");
  // The account is only an output here, so the value left by the look-up before is cleared.
  account[0] = '\0';
  EXPECT_EQ(list_accounts(account, list, sales, key, 0), 1);
  EXPECT_STREQ(account, "        ");  // the list's own header comes first
  shown = screens.next();
  EXPECT_NE(shown.find("Main list for C1"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Euro list"), std::string::npos);

  std::strcpy(account, "S2");
  EXPECT_EQ(supplier_price_lists(account, list), 1);
  EXPECT_STREQ(list, "P2 ");
  shown = screens.next();
  EXPECT_NE(shown.find("Supplier two list"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Supplier one list"), std::string::npos);

  std::strcpy(key, "L3");
  // Leaving without a choice returns 0 and keeps the caller's key.
  EXPECT_EQ(price_list_pick_b(sales, key, 0), 0);  // left with F1
  EXPECT_STREQ(key, "L3");
}

}  // namespace
