// Order entry asks the payment details after the header codes when payment
// letters are installed and the statistical customer pays by letters: the
// terms set's instalments are stored under the new order and the header
// holds the details; F1 in the window goes back to the codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/globals/status.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// Payment letters installed; C1 pays by method "LC" in terms set MONTH of
// sales type 01: 40 % at 30 days and 60 % at 60 days.
const char* const letter_rows = R"(
system CM_INSTAL "YES"
table slpaym.m
row
  method "LC"
  description "Letter of credit"
  letters_flag "Y"
  instalments 2
table slpayt.m
row
  set_key "LCMONTH   01"
  term_no "001"
  terms "30"
  percentage 40.0
  description "Two letters"
row
  set_key "LCMONTH   01"
  term_no "002"
  terms "60"
  percentage 60.0
table oplttrm.m
)";

std::string letters_company(bool customer_pays_by_letters) {
  std::string text = company_text(std::string(no_orders) + letter_rows);
  if (customer_pays_by_letters) {
    const std::string c1 = "alpha \"FIRST\"\n";
    text.replace(text.find(c1), c1.size(), c1 + "  746 \"LC\"\n  749 \"MONTH\"\n  758 \"01\"\n");
  }
  return text;
}

std::vector<std::string> stored_terms(const char* document) {
  letter_terms_session table;
  std::vector<std::string> found;
  term_item item{};
  while (order_term_read('N', document, item.term_no, lockflag::none, &item))
    found.push_back(std::string(item.term_no) + ":" + item.terms + ":" + std::to_string(int(item.percentage)));
  return found;
}

// Out of the lines with F1, the order kept with F9, out of the program.
constexpr const char* to_the_end = "<F1>\n<F9>\n<F1>\n";

}  // namespace

TEST(OrderEntryPayment, TheCustomersTermsAreStoredWithTheNewOrder) {
  const fixture::RunCompany company(letters_company(true), "oe-payment");
  // F1 leaves the window at once and the codes stay open; F9 on the codes
  // again, then F9 on the details and on the instalments.
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "<F1>\n<F9>\n<F9>\n<F9>\n" + to_the_end);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Two letters"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header) + 591, 2), "LC");
  EXPECT_EQ(std::string(header.pay_terms), "MONTH   ");
  EXPECT_EQ(stored_terms("000043"), (std::vector<std::string>{"001:30:40", "002:60:60"}));
}

TEST(OrderEntryPayment, NoWindowForACustomerWithoutLetters) {
  const fixture::RunCompany company(letters_company(false), "oe-payment-none");
  const fixture::ProgramRun run = order_entry(company, header_keys + to_the_end);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("Two letters"), std::string::npos) << run.capture;
  bool found = false;
  stored_header("000043", &found);
  EXPECT_TRUE(found) << run.capture;
  EXPECT_TRUE(stored_terms("000043").empty());
}
