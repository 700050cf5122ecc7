// Amounts registered for the alternative currency: one entry per field,
// the switch between the two currencies, conversions of 0 and of a blank
// currency, refused arguments and an account without an alternative.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "src/purchasing/alt_currency/alt_currency_value.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

const std::string company_text = std::string(purchase_currencies) + R"(
system PLFILESDD "pl/"
system PLALTCURR "EUR"
table plsupp.m
)";

struct Shown {
  int result = 0;
  std::string text;
  std::string currency;
  int state = 0;
};

// Registers the value of field "total" (ledger kind 1 unless given).
Shown register_value(double value, const char* currency, int kind = 1, const char* field = "total") {
  Shown shown;
  char text[64] = "untouched";
  char code[4] = "";
  shown.result = alt_currency_value(alt_currency_action::register_value, kind, "SUPP1", "main", field, 0, value, 2,
                                    nullptr, currency, "01", "15", "01/01/15", "01", 0, 1, 0, 0, 0, "", 0, text, code,
                                    &shown.state);
  shown.text = text;
  shown.currency = code;
  return shown;
}

Shown switch_display(int choice, const char* field = nullptr) {
  Shown shown;
  char text[64] = "untouched";
  char code[4] = "";
  shown.result = alt_currency_value(alt_currency_action::switch_display, 0, nullptr, field ? "main" : nullptr, field,
                                    0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, choice, 0, 0, 0, 0,
                                    nullptr, 0, text, code, &shown.state);
  shown.text = text;
  shown.currency = code;
  return shown;
}

void remove_all() {
  alt_currency_value(alt_currency_action::remove, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, 0, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(AltCurrencyValue, SwitchingBetweenTheOwnAndTheAlternativeCurrency) {
  fixture::RunCompany company(company_text, "alt_currency", {"DA0659"}, "<ENTER>\n<ENTER>\n");
  const Shown first = register_value(100, "GBP");
  EXPECT_EQ(first.result, 0);
  EXPECT_EQ(first.state, 1);
  EXPECT_EQ(first.currency, "GBP");
  EXPECT_NE(first.text.find("100.00"), std::string::npos) << first.text;

  const Shown alternative = switch_display(0);
  EXPECT_EQ(alternative.state, 2);
  EXPECT_EQ(alternative.currency, "EUR");
  EXPECT_NE(alternative.text.find("125.00"), std::string::npos) << alternative.text;  // 100 at 1.25

  // Registered again: still one entry, and it keeps the alternative state.
  const Shown again = register_value(100, "GBP");
  EXPECT_EQ(again.state, 2);
  EXPECT_EQ(again.currency, "EUR");
  EXPECT_EQ(switch_display(0).state, 1);  // toggled twice: the own currency

  // A value of 0 converts to 0 without a word; a blank currency is the base.
  const Shown zero = register_value(0, "GBP", 1, "vat");
  EXPECT_EQ(switch_display(2, "vat").text.find("0.00") != std::string::npos, true);
  EXPECT_EQ(zero.state, 1);
  const Shown base = register_value(50, "   ", 1, "goods");
  EXPECT_EQ(switch_display(2, "goods").currency, "EUR");
  EXPECT_EQ(base.result, 0);
  EXPECT_EQ(company.capture().find("cannot be converted"), std::string::npos) << company.capture();

  remove_all();
  EXPECT_EQ(switch_display(0).result, 0);
  EXPECT_NE(company.capture().find("No amounts are registered"), std::string::npos) << company.capture();
}

TEST(AltCurrencyValue, RefusedArgumentsAndAccountsWithoutAnAlternative) {
  fixture::RunCompany company(company_text, "alt_currency_refused", {"DA0659"}, "<ENTER>\n<ENTER>\n");
  EXPECT_EQ(register_value(10, "GBP", 3).result, 1);  // no such ledger kind
  EXPECT_NE(company.capture().find("Invalid parameters"), std::string::npos);
  const Shown none = register_value(10, "GBP", 2);  // neither ledger: no alternative
  EXPECT_EQ(none.state, 1);
  const Shown switched = switch_display(0);
  EXPECT_EQ(switched.state, 1);
  EXPECT_EQ(switched.currency, "GBP");
  EXPECT_NE(company.capture().find("Alternative currency  is not available"), std::string::npos)
      << company.capture();
  remove_all();
}

TEST(AltCurrencyValue, WithoutAlternativeCurrenciesNothingHappens) {
  fixture::RunCompany company(company_text, "alt_currency_off");
  const Shown shown = register_value(100, "GBP", 7);
  EXPECT_EQ(shown.result, 0);
  EXPECT_EQ(shown.text, "untouched");
}

// A supplier table that cannot be read says nothing of the supplier's own
// alternative currency: the amount is not converted into the ledger's
// default instead, it stays in its own currency.
TEST(AltCurrencyValue, AnUnreadableAccountHasNoAlternative) {
  fixture::RunCompany company(company_text, "alt_currency_unreadable", {"DA0659"}, "<ENTER>\n<ENTER>\n");
  EXPECT_TRUE(fixture::damage_table(company.file("pl/plsupp.m")));
  Shown shown;
  char text[64] = "";
  char code[4] = "";
  shown.result = alt_currency_value(alt_currency_action::register_value, 1, "SUPP9", "main", "total", 0, 100, 2,
                                    nullptr, "GBP", "01", "15", "01/01/15", "01", 0, 1, 0, 0, 0, "", 0, text, code,
                                    &shown.state);
  EXPECT_EQ(shown.result, 0);
  const Shown switched = switch_display(0);
  EXPECT_EQ(switched.state, 1);
  EXPECT_EQ(switched.currency, "GBP");
  remove_all();
}
