// Order entry's number prompt and main form run end to end: new numbers
// with no room for a back-order suffix, and the look-ups F2 chooses
// between (customers, warehouses, back-to-back purchase orders).
#include <gtest/gtest.h>

#include <string>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

std::string order_entry_main_form_downs(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "<DOWN>";
  return keys;
}

// The order company with back orders on ("OPBACKORD" "YES") and the rows
// given.
std::string back_order_company(const std::string& more) {
  std::string text = company_text(more);
  const std::string off = "system OPBACKORD \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPBACKORD \"YES\"\n");
  return text;
}

bool order_entry_main_form_shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

const char* const too_long = "The order number is too long for a back-order number";

// From the main form of a new order: F9 through the details, no lines,
// released, and F1 at the next number.
const std::string stored_after_main = "<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";

}  // namespace

// With back orders on and "OPBKORDLIM" 12 (a suffix of 3), a new number of
// 8 characters is refused at the prompt, one of 7 is not; "OPBCKOVRDE"
// "YES" lets both through.
TEST(OrderEntryMainForm, NumberPromptRefusesNumbersWithoutRoomForASuffix) {
  const struct {
    const char* override_key;
    const char* number;
    bool refused;
  } cases[] = {{"NO", "ABCDEFGH", true}, {"NO", "ABCDEFG", false}, {"YES", "ABCDEFGH", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.override_key) + " " + c.number);
    const fixture::RunCompany company(back_order_company(std::string("system OPBKORDLIM \"12\"\nsystem OPBCKOVRDE \"") +
                                                         c.override_key + "\"\n" + no_orders),
                                      "oe-main-number");
    const std::string keys = std::string(c.number) + "<F9>\n" + (c.refused ? "<ENTER>\n" : "N<F9>\n<F1>\n") + "<F1>\n";
    const fixture::ProgramRun run = order_entry(company, keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(order_entry_main_form_shows(run, too_long), c.refused) << run.capture;
    EXPECT_EQ(order_entry_main_form_shows(run, "Works order"), !c.refused) << run.capture;
  }
}

// Back orders off, but a back-to-back order takes them: the main form
// refuses flag "y" on a new 8-character number (F1 abandons the order, F9
// returns to the flag, which "n" passes); a 7-character number or
// "OPBCKOVRDE" "YES" lets "y" through.
TEST(OrderEntryMainForm, BackToBackFlagNeedsRoomForABackOrderSuffix) {
  const struct {
    const char* name;
    const char* override_key;
    const char* number;
    std::string after_flag;
    bool refused;
    const char* stored;  // the back-to-back flag stored, or null for no order
  } cases[] = {
      {"F1 abandons", "NO", "ABCDEFGH", "<F1>\n<F1>\n", true, nullptr},
      {"F9 back to the flag", "NO", "ABCDEFGH", "<F9>\nn<F9>\n" + stored_after_main, true, "n"},
      {"short number", "NO", "ABCDEFG", stored_after_main, false, "y"},
      {"override", "YES", "ABCDEFGH", stored_after_main, false, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(company_text(std::string("system OPPOBACK \"YES\"\nsystem OPBKORDLIM \"12\"\n"
                                                               "system OPBCKOVRDE \"") +
                                                   c.override_key + "\"\ntable optopo.m\ntable opxref.m\n" + no_orders),
                                      "oe-main-b2b-number");
    const std::string keys =
        std::string(c.number) + "<F9>\nN<F9>\n" + order_entry_main_form_downs(4) + "C1" + order_entry_main_form_downs(4) + "y<F9>\n" + c.after_flag;
    const fixture::ProgramRun run = order_entry(company, keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(order_entry_main_form_shows(run, too_long), c.refused) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header(c.number, &found);
    EXPECT_EQ(found, c.stored != nullptr) << run.capture;
    if (found) {
      EXPECT_STREQ(header.back_to_back, c.stored) << run.capture;
    }
  }
}

namespace {

// Back-to-back orders on, with their cross-reference tables.
std::string back_to_back_company(const std::string& more = "") {
  return company_text(std::string("system OPPOBACK \"YES\"\ntable optopo.m\ntable opxref.m\n") + more + no_orders);
}

// F6 and the works-order flag, then the back-to-back flag "y" with F2.
const std::string b2b_lookup = "<F6>\nN<F9>\n" + order_entry_main_form_downs(8) + "y<F2>\n";

}  // namespace

// A new back-to-back order offers a choice on F2: its purchase orders, or
// the customer look-up, which puts the customer chosen into the header;
// a plain order goes to the customer look-up at once.
TEST(OrderEntryMainForm, F2ChoosesBetweenCustomersAndBackToBackOrders) {
  const struct {
    const char* name;
    std::string keys;
    bool choice_shown;
    const char* customer;  // stored, or null for no order
  } cases[] = {
      {"customers", b2b_lookup + "<ENTER>\n<F9>\n<F9>\n" + stored_after_main, true, "C1      "},
      {"back-to-back orders", b2b_lookup + "<DOWN><ENTER>\n<F1>\n<F1>\n<F1>\n", true, nullptr},
      {"plain order", "<F6>\nN<F9>\n" + order_entry_main_form_downs(4) + "<F2>\n<F9>\n<F9>\n" + stored_after_main, false, "C1      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(back_to_back_company(), "oe-main-f2");
    const fixture::ProgramRun run = order_entry(company, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(order_entry_main_form_shows(run, "Back-to-back purchase orders"), c.choice_shown) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    EXPECT_EQ(found, c.customer != nullptr) << run.capture;
    if (found) {
      EXPECT_STREQ(header.customer, c.customer) << run.capture;
    }
  }
}

// With the header warehouse on the main form ("OPSAMEWH"), F2 there runs
// the warehouse look-up, after a choice for a new back-to-back order.
TEST(OrderEntryMainForm, F2OnTheWarehouseField) {
  const char* const warehouses = R"(
system OPSAMEWH "COPY"
table stkwh.m
row
  0 "01"
  4 "Main warehouse"
row
  0 "02"
  4 "Second warehouse"
)";
  const struct {
    const char* name;
    std::string keys;
    bool choice_shown;
  } cases[] = {
      {"plain order", "<F6>\nN<F9>\n" + order_entry_main_form_downs(4) + "C1" + order_entry_main_form_downs(4) + "<F2>\n<DOWN><F9>\n<F9>\n" + stored_after_main,
       false},
      {"back-to-back order",
       "<F6>\nN<F9>\n" + order_entry_main_form_downs(4) + "C1" + order_entry_main_form_downs(5) + "y" + "<UP><F2>\n<ENTER>\n<DOWN><F9>\n<F9>\n" +
           stored_after_main,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = back_to_back_company(warehouses);
    const std::string empty_warehouses = "table stkwh.m\ntable stque.m\n";
    text.replace(text.find(empty_warehouses), empty_warehouses.size(), "table stque.m\n");
    const fixture::RunCompany company(text, "oe-main-warehouse");
    const fixture::ProgramRun run = order_entry(company, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(order_entry_main_form_shows(run, "Back-to-back purchase orders"), c.choice_shown) << run.capture;
    EXPECT_TRUE(order_entry_main_form_shows(run, "Second warehouse")) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.warehouse, "02");
  }
}
