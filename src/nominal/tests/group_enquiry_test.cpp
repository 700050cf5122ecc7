// The transaction group enquiry: its pages, the currency of its amounts,
// the notes of journal lines and its print.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/run/files.h"
#include "src/nominal/enquiry/group_enquiry.h"
#include "src/pricing/currency/currency_handles.h"
#include "tools/run_company.h"

namespace {

// A transaction of the group: its code, period, origin and amounts.
std::string group_test_row(const char* code, const char* period, const char* origin, double base, double amount,
                           const char* sequence) {
  // The numbers in the text are byte positions in the row, the same ones the decimals test fills
  // by hand: 189 base amount, 201 currency, 205 transaction amount, 347 reporting amount. The key
  // at 0 is the year, the code padded to 16 characters and the period. The base amount is written
  // at 347 too, so base and reporting views show equal figures.
  char text[400];
  std::snprintf(text, sizeof text,
                "row\n 0 \"25%-16.16s%-2.2s\"\n 109 \"000000001\"\n 181 \"%s\"\n"
                " 189 %.2f\n 201 \"EUR\"\n 205 %.2f\n 347 %.2f\n 371 \"G000000001\"\n 381 \"%s\"\n",
                code, period, origin, base, amount, base, sequence);
  return text;
}

// Both transactions belong to G000000001 and cancel out, one of origin NJ and one of SL. Period 20
// on the first tests how a period above 9 is shown.
std::string group_test_company() {
  return std::string(R"(
system NLBASECURR "GBP"
system LOCALDEC "2"
system SECURITY "NO"
table nlmast.m
row
 code "4000"
table nltran.m
)") + group_test_row("4000", "20", "NJ", 100, 120, "0000000001") +
         group_test_row("5000", "05", "SL", -100, -120, "0000000002");
}

std::string group_test_spool(const fixture::RunCompany& company) {
  // All files in the spool directory are joined, so the tests need not know what name the print
  // was given.
  std::stringstream text;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("spool")))
    text << std::ifstream(entry.path()).rdbuf();
  return text.str();
}

// Whether the process holds a file of the name open.
bool group_test_file_open(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // With an error code, a descriptor whose link cannot be read is passed over instead of
    // throwing.
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // Only the end of the path is compared. Callers pass a leading slash, so "/nltran.m" cannot
    // match a longer file name with the same ending.
    if (!error && target.size() >= name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0)
      return true;
  }
  return false;
}

TEST(GroupEnquiry, AnEmptyGroupShowsNoScreen) {
  fixture::RunCompany company(group_test_company(), "group_empty", std::vector<std::string>{}, "<ENTER>\n");
  // No row carries this group number. The scripted ENTER answers the message, and the missing
  // heading below proves that the enquiry screen was never drawn.
  transaction_group_enquiry("G000000099", currency_file(1, 0));
  EXPECT_NE(company.capture().find("There are no transactions in group G000000099"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.capture().find("Transaction group"), std::string::npos) << company.capture();
  EXPECT_FALSE(group_test_file_open("/nltran.m")) << "the enquiry closes its tables";
  EXPECT_FALSE(group_test_file_open("/nlmast.m")) << "the enquiry closes its tables";
}

TEST(GroupEnquiry, PagesCurrenciesAndThePrint) {
  // F6 asks for a page beyond the only one and ENTER clears the message. Three F11 presses go
  // through the currencies back to base, F10 prints and F1 leaves.
  fixture::RunCompany company(group_test_company(), "group_pages", std::vector<std::string>{},
                              "<F6>\n<ENTER>\n<F11>\n<F11>\n<F11>\n<F10>\n<F1>\n");
  transaction_group_enquiry("G000000001", currency_file(1, 0));
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("This is the last page"), std::string::npos) << screens;
  EXPECT_NE(screens.find("F10 Print  F11 Currency"), std::string::npos) << screens;
  // Base, reporting, transaction and back to base.
  const std::size_t reporting = screens.find("Reporting");
  // Each search starts where the previous one matched, so the order of the currencies is checked
  // and not just their presence.
  const std::size_t transaction = screens.find("Transaction ", reporting);
  ASSERT_NE(reporting, std::string::npos) << screens;
  ASSERT_NE(transaction, std::string::npos) << screens;
  EXPECT_NE(screens.find("Base", transaction), std::string::npos) << screens;
  // Only the transaction amounts are 120; base and reporting are both 100, so this figure cannot
  // come from another mode.
  EXPECT_NE(screens.find("120.00"), std::string::npos) << "the transaction amounts" << screens;
  // Period 20 is "B" on the screen ...
  const std::size_t line = screens.find("4000             25 B  000000001");
  EXPECT_NE(line, std::string::npos) << screens;
  // ... and "20" in print, with the amounts on their sides.
  const std::string print = group_test_spool(company);
  EXPECT_NE(print.find("4000             25 20 000000001"), std::string::npos) << print;
  EXPECT_NE(print.find("G000000001"), std::string::npos) << print;
  EXPECT_FALSE(group_test_file_open("/nltran.m")) << "the enquiry closes its tables";
}

TEST(GroupEnquiry, EachModeShowsItsCurrencysDecimals) {
  // Base GBP (2), the code's account currency JPY (0), the transaction's
  // EUR (3).
  fixture::RunCompany company(group_test_company() +
                                  "table cencur.m\nrow\nto_currency \"GBP\"\ndecimals 2\n"
                                  "row\nto_currency \"JPY\"\ndecimals 0\nrow\nto_currency \"EUR\"\ndecimals 3\n",
                              "group_decimals");
  const int currencies = currency_file(1, 0);
  ASSERT_GE(currencies, 0);
  // A bare row with just the fields the function needs. The doubles are copied in as bytes, since
  // positions such as 189 are not multiples of eight.
  char row[403] = {};
  const double base = -12.5, reporting = 1500, transaction = 14.25;
  std::memcpy(row + 189, &base, sizeof base);
  std::memcpy(row + 201, "EUR", 3);
  std::memcpy(row + 205, &transaction, sizeof transaction);
  std::memcpy(row + 347, &reporting, sizeof reporting);
  // The sign leaves the text and comes back as the side: -12.5 becomes "12.50" with debit false.
  // Decimals follow the currency of the mode, so 1500 yen has none and 14.25 euros becomes
  // "14.250".
  const struct {
    int mode;
    const char* text;
    bool debit;
  } cases[] = {{0, "12.50", false}, {1, "1500", true}, {2, "14.250", true}};
  for (const auto& c : cases) {
    bool debit = false;
    // The text is right-aligned in 20 characters: "12.50" has 15 blanks before it.
    EXPECT_EQ(group_amount_text(row, c.mode, currencies, "GBP", "JPY", &debit),
              std::string(20 - std::strlen(c.text), ' ') + c.text)
        << c.mode;
    EXPECT_EQ(debit, c.debit) << c.mode;
  }
}

TEST(GroupEnquiry, OnlyAJournalLineHasANote) {
  // DOWN moves to the second transaction, whose origin is SL, so F8 is refused with the message.
  // The first, of origin NJ, would not show the refusal.
  fixture::RunCompany company(group_test_company() + "table cegtext.m\n", "group_notes",
                              std::vector<std::string>{"DA0583"}, "<DOWN><F8>\n<ENTER>\n<F1>\n");
  transaction_group_enquiry("G000000001", currency_file(1, 0));
  EXPECT_NE(company.capture().find("Only journal lines have notes"), std::string::npos) << company.capture();
}

}  // namespace
