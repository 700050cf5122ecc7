// The currency of a despatch document: rate and operator, the value
// decimals, a currency kept from the previous document, and documents
// without a customer, a currency or a rate.
#include "src/despatch/notes/document_currency.h"
#include "src/despatch/notes/note_document.h"
#include "src/despatch/notes/note_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The rate rows follow the currencies of the ledger's cencur.m.
const std::string currency_company = std::string(ledger_currency) + R"(
row
  0 "GBP25USD01"
  11 "US Dollar"
  43 "/"
  79 3
row
  0 "GBP25JPY01"
  11 "Yen"
  43 "*"
  79 0
row
  0 "GBP25EUR01"
  11 "Euro"
  43 "/"
  79 2
table cerate.m
row
  0 "GBP25USD01"
  21 4.0
row
  0 "GBP25EUR01"
  21 0.0
table slcust.m
row
  0 "C1"
  234 "USD"
row
  0 "C2"
  234 "USD"
row
  0 "C3"
row
  0 "C4"
  234 "JPY"
row
  0 "C5"
  234 "EUR"
row
  0 "C6"
  234 "XYZ"
)";

document_currency started() {
  document_currency state;
  state.base = "GBP";
  state.year = "25";
  state.type = "01";
  state.period = "01";
  document_currency_start(state, '2');
  return state;
}

struct Document {
  bool found;
  std::string currency;
  double rate;
  std::string format;
};

Document document_for(document_currency& state, const char* customer_code) {
  slcust_rec customer{};
  const bool found = set_currency(state, FileHandle(slcust_file_no, 0), customer_code, &customer);
  return {found, state.currency, state.rate, state.value_format};
}

TEST(DocumentCurrency, RateDecimalsAndDocumentsWithoutACurrency) {
  fixture::RunCompany company(currency_company, "document_currency", {}, "<ENTER>\n<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  document_currency state = started();
  const struct {
    const char* customer;
    Document expected;
  } cases[] = {
      {"C1", {true, "USD", 0.25, "%-20.3f"}},   // "/" 4 gives 0.25; the currency's 3 decimals
      {"C3", {true, "", 1, "%-20.2f"}},         // no currency: the stock decimals
      {"NONE", {false, "", 1, "%-20.2f"}},      // no such customer
      {"C4", {true, "JPY", 1, "%-20.2f"}},      // no rate: rate 1, told
      {"C5", {true, "EUR", 1, "%-20.2f"}},      // a stored rate of 0 counts as 1
  };
  for (const auto& c : cases) {
    const Document d = document_for(state, c.customer);
    EXPECT_EQ(d.found, c.expected.found) << c.customer;
    EXPECT_EQ(d.currency, c.expected.currency) << c.customer;
    EXPECT_DOUBLE_EQ(d.rate, c.expected.rate) << c.customer;
    EXPECT_EQ(d.format, c.expected.format) << c.customer;
  }
  EXPECT_NE(company.capture().find("No exchange rate for year 25, currency JPY, currency type 01"),
            std::string::npos)
      << company.capture();
}

// The print run keeps its transaction open across its documents: a missing
// rate met inside it is told once it ends, not while the rows stay held.
TEST(DocumentCurrency, AMissingRateInsideTheRunsTransactionIsToldAfterIt) {
  for (const bool conversions : {false, true}) {
    SCOPED_TRACE(conversions ? "DA0659" : "rate");
    fixture::RunCompany company(currency_company,
                                conversions ? "document_currency_told_after_da0659" : "document_currency_told_after",
                                conversions ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    setapp("op", "op_pick_list", 10);
    document_currency state = started();
    ASSERT_GE(dbi_beginx(), 0);
    const Document d = document_for(state, conversions ? "C6" : "C4");
    EXPECT_DOUBLE_EQ(d.rate, 1);
    EXPECT_EQ(d.format, "%-20.2f");
    const std::string during = company.capture();
    ASSERT_GE(dbi_commitx(), 0);
    const std::string after = company.capture();
    const std::string told = conversions ? "XYZ" : "No exchange rate for year 25, currency JPY, currency type 01";
    EXPECT_EQ(during.find(told), std::string::npos) << during;
    EXPECT_NE(after.find(told), std::string::npos) << after;
  }
}

TEST(DocumentCurrency, TheSameCurrencyAsThePreviousDocumentIsNotReadAgain) {
  fixture::RunCompany company(currency_company, "document_currency_same");
  setapp("op", "op_pick_list", 10);
  document_currency state = started();
  EXPECT_DOUBLE_EQ(document_for(state, "C1").rate, 0.25);
  state.rate = 7;  // kept unless the rate is read again
  EXPECT_DOUBLE_EQ(document_for(state, "C2").rate, 7);
}

TEST(DocumentCurrency, CurrencyDecimalsSwitchedOffKeepTheStockDecimals) {
  fixture::RunCompany company(currency_company + "system OPCURECDEC \"NO\"\n", "document_currency_no_decimals");
  setapp("op", "op_pick_list", 10);
  document_currency state = started();
  const Document d = document_for(state, "C1");
  EXPECT_DOUBLE_EQ(d.rate, 0.25);
  EXPECT_EQ(d.format, "%-20.2f");
}

}  // namespace

namespace {

// The discounted totals of a document's tail take the order's discount,
// never the customer's credit limit the header also carries.
TEST(DocumentCurrency, DiscountedTotalsTakeTheOrdersDiscount) {
  fixture::RunCompany company(currency_company, "currency_totals");
  note_run run;
  run.currency = started();
  run.currency.rate = 2;
  run.actual_total = 100;
  run.list_total = 120;
  run.header.order_discount = -5;
  run.header.customer_amount = 1000;
  format_note_totals(run);
  const auto total = [&](int which) { return std::stod(run.totals[which]); };
  EXPECT_DOUBLE_EQ(total(note_total::d_for_actual_value), 95);
  EXPECT_DOUBLE_EQ(total(note_total::disc_for_list_value), 115);
  EXPECT_DOUBLE_EQ(total(note_total::d_order_actual_value), 190);
  EXPECT_DOUBLE_EQ(total(note_total::order_actual_value), 200);
}

}  // namespace
