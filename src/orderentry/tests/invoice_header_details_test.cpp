// The checks of invoice entry's header details and of a deleted document's
// lines: flags, price list and currency, the typed exchange rate, and which
// lines move their stock back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/invoice_document_delete.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/invoice/header/invoice_header_details.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A null refusal, which means accepted, becomes empty text, so the case tables can write "" for
// it. Returning a std::string also makes the comparisons go by content and not by pointer.
std::string refusal_text(const char* refusal) { return refusal ? refusal : ""; }

}  // namespace

// Each refused case spoils one flag of an otherwise accepted header. A blank comment flag is
// refused while a blank direct debit passes, and the same bad produce flag "X" gets a different
// refusal on an invoice than on a credit note.
TEST(InvoiceHeaderDetails, FlagsMustBeYesNoOrADirectDebit) {
  struct Case {
    const char* comment;
    const char* produce;
    const char* debit;
    unsigned mode;
    const char* refusal;
  };
  const Case cases[] = {
      {"N", "Y", "", order_mode::invoice, ""},
      {"Y", "N", "D", order_mode::invoice, ""},
      {"", "Y", "", order_mode::invoice, "inval_comonly"},
      {"N", "X", "", order_mode::invoice, "inval_prod_invs"},
      {"N", "X", "", order_mode::credit_note, "inval_prod_credits"},
      {"N", "Y", "X", order_mode::invoice, "inval_direct_deb"},
  };
  for (const Case& c : cases) {
    // The mode is not in this trace: the two "N/X/" cases are told apart by the refusal they
    // expect.
    SCOPED_TRACE(std::string(c.comment) + "/" + c.produce + "/" + c.debit);
    ophead_rec header{};
    set_row_text(header.comment_only, c.comment);
    set_row_text(header.produce_invs, c.produce);
    set_row_text(header.direct_debit, c.debit);
    EXPECT_EQ(refusal_text(header_flags_refusal(c.mode, header)), c.refusal);
  }
}

// A list without a currency passes for a blank document currency and for the base currency GBP,
// but not for EUR. The USD list passes for USD and is refused for a blank currency. A blank list
// is refused only when one is mandatory.
TEST(InvoiceHeaderDetails, PriceListMustExistInTheDocumentCurrency) {
  // ABC has no currency, USD is in dollars.
  const fixture::RunCompany company(R"(
system BASECURR "GBP"
table oplist.m
row
  0 "ABC"
row
  0 "USD"
  34 "USD"
)",
                                    "invoice-price-list");
  struct Case {
    const char* list;
    const char* currency;
    bool mandatory;
    const char* refusal;
  };
  const Case cases[] = {
      {"ABC", "", false, ""},
      {"ABC", "GBP", false, ""},
      {"ABC", "EUR", false, "different_currency"},
      {"USD", "USD", false, ""},
      {"USD", "", false, "different_currency"},
      {"XYZ", "", false, "list_not_on_file"},
      {"", "", false, ""},
      {"", "", true, "mandatory_list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + "/" + c.currency);
    EXPECT_EQ(refusal_text(price_list_refusal(c.list, c.currency, c.mandatory)), c.refusal);
  }
}

// A price list whose row cannot be read is refused as unreadable, not as
// one that is not on file.
TEST(InvoiceHeaderDetails, AnUnreadablePriceListIsNotTakenForMissing) {
  // The same list and blank currency are accepted when the row is sound, so the refusal below
  // comes from the damage alone.
  const fixture::RunCompany company("table oplist.m\nrow\n  0 \"ABC\"\n", "invoice-price-list-unread");
  ASSERT_EQ(fixture::damage_rows(company.file("op/oplist.m")), 1);
  EXPECT_EQ(refusal_text(price_list_refusal("ABC", "", false)), "price_list_unread");
}

// The dates must be compared by year, month and day, not as text: "01/01/27" sorts before
// "17/12/26" but is later, and "31/12/25" sorts after it but is earlier. Today itself is valid,
// and so is a blank date, whether empty or eight spaces.
TEST(InvoiceHeaderDetails, DueDateFromTodayOn) {
  const struct {
    const char* due;
    bool valid;
  } cases[] = {{"17/12/26", true}, {"16/12/26", false}, {"18/12/26", true}, {"01/01/27", true},
               {"31/12/25", false}, {"", true}, {"        ", true}};
  for (const auto& c : cases) EXPECT_EQ(due_date_valid(c.due, "17/12/26"), c.valid) << "'" << c.due << "'";
}

TEST(InvoiceHeaderDetails, TypedExchangeRate) {
  // No entry below gives -7, so the first comparison holds only if the call stored the rate.
  double rate = -7;
  EXPECT_TRUE(exchange_rate_entry("1.25", 4, &rate));
  EXPECT_DOUBLE_EQ(rate, 1.25);
  // Zero is accepted and stored as a rate of 1, not refused.
  EXPECT_TRUE(exchange_rate_entry("0", 4, &rate));
  EXPECT_DOUBLE_EQ(rate, 1);
  EXPECT_TRUE(exchange_rate_entry("-2", 4, &rate));
  EXPECT_DOUBLE_EQ(rate, 1);
  EXPECT_FALSE(exchange_rate_entry("1.2.3", 4, &rate));
}

// On an invoice the "P" line goes back, but not with the unit "*value" or as type "S". On a credit
// note for an invoice the line's own update_stk decides: "y" moves the stock back, "n" does not.
TEST(InvoiceDocumentDelete, WhichLinesMoveTheirStockBack) {
  const fixture::RunCompany company("", "invoice-delete-lines", {"DA0611"});
  struct Case {
    unsigned mode;
    const char* type;
    const char* unit;
    const char* moved;
    bool reversed;
  };
  // Modes are bit sets. The two credit modes below share direct_invoice and credit_note and differ
  // only in their last bit.
  const unsigned invoice = order_mode::direct_invoice | order_mode::invoice;
  const unsigned reclaim = order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods;
  const unsigned acn = order_mode::direct_invoice | order_mode::credit_note | order_mode::credits_invoice;
  const Case cases[] = {
      {invoice, "P", "EACH", "", true},
      {invoice, "P", "*value", "", false},
      {invoice, "S", "EACH", "", false},
      {reclaim, "P", "EACH", "", false},
      {acn, "P", "EACH", "y", true},
      {acn, "P", "EACH", "n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.unit + " " + c.moved + " " + std::to_string(c.mode));
    opdet_rec line{};
    opdet_xstruct extension{};
    set_row_text(line.line_type, c.type);
    set_row_text(line.unit, c.unit);
    set_row_text(extension.update_stk, c.moved);
    EXPECT_EQ(line_stock_reversed(c.mode, line, extension), c.reversed);
  }
}
