// An order made by order entry, looked up by the order enquiry through the
// keys order entry wrote: by customer and by product.
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"
#include "tools/key_blanks.h"

using namespace order_entry_company;

namespace {

// C1 buys from price list L: P1 at 10. The tables the enquiry reads besides.
std::string company_with_price_list() {
  std::string text =
      company_text(std::string(no_orders) + "table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n"
                                            "  52 \"V20\"\n" +
                   "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n"
                   "system BA_INSTAL \"NO\"\nsystem CK_INSTAL \"NO\"\nsystem OPSPLITVAT \"NO\"\n"
                   "system CESETTDISC \"NO\"\nsystem OPSMTDISC \"NO\"\n"
                   "table opserv.m\ntable oppaud.m\n"
                   "table oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"P1\"\n  price 10.0\n");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

}  // namespace

// Order 000043 of C1 with a line of 5 of P1, typed at order entry: its keys
// are blank-padded as the enquiry builds them, so the enquiry by customer C1
// and by product P1 each shows it.
TEST(OrderEntryEnquiry, AnEnteredOrderIsFoundByCustomerAndByProduct) {
  const fixture::RunCompany company(company_with_price_list(), "oe-enquiry-keys");
  const fixture::ProgramRun entered =
      order_entry(company, header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(entered.status, 0) << entered.output << entered.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << entered.capture;
  EXPECT_EQ(std::string(header.customer, 8), "C1      ");
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
  struct Case {
    const char* name;
    const char* keys;  // the mode, the key, the order shown, the end of the list, then out
  };
  const Case cases[] = {
      {"by customer", "<DOWN><DOWN><F9>\nC1<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n"},
      {"by product", "<DOWN><DOWN><DOWN><F9>\nP1<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_enquiry \"\"", c.keys, now);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(run.capture.find("No record for"), std::string::npos) << run.capture;
    EXPECT_NE(run.capture.find(" Order  000043"), std::string::npos) << run.capture;
  }
}
