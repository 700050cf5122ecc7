// The run of invoice entry: its modes, the invoice batch, the price date of
// a new document and the credit-note demand mark read back.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/orderentry/invoice/document_selection.h"
#include "src/orderentry/invoice/invoice_completion.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/invoice/header/invoice_header_entry.h"

// Checks the rules of an invoice entry run by calling free functions with literal values, with no
// database or screen set up. Mode letters and batch names are compared as returned values, while
// document numbers and price dates are changed in place and then read back. The last test picks a
// menu key from the mode and two header fields. The tests share no state, so they can run in any
// order.
TEST(InvoiceEntryRun, ModesAndInvoiceBatches) {
  EXPECT_EQ(invoice_entry_mode_of("I"), 5u);
  EXPECT_EQ(invoice_entry_mode_of("C"), 9u);
  // 521 is 9 plus 512, so R keeps the bits of C and adds one more.
  EXPECT_EQ(invoice_entry_mode_of("R"), 521u);
  for (const char* refused : {"", "X", "i", "IC"}) EXPECT_EQ(invoice_entry_mode_of(refused), 0u) << refused;
  // A batch without the SI prefix is replaced by SI and at most four characters of the second
  // argument, which gives six characters, the longest length accepted below.
  EXPECT_EQ(invoice_batch_of("user", "ab"), "SIab");
  EXPECT_EQ(invoice_batch_of("user", "abcdefg"), "SIabcd");
  EXPECT_EQ(invoice_batch_of("SI01", "ab"), "SI01");
  EXPECT_TRUE(invoice_batch_valid("SIab"));
  EXPECT_TRUE(invoice_batch_valid("SI1234"));
  EXPECT_FALSE(invoice_batch_valid("SI12345"));
  EXPECT_FALSE(invoice_batch_valid("SX01"));
  EXPECT_FALSE(invoice_batch_valid(""));
}

TEST(InvoiceEntryRun, CreditNumbersAndTheirDemandMark) {
  char number[11] = "123";
  normalise_document_number(order_mode::credit_note, number);
  EXPECT_STREQ(number, "CN123");
  char prefixed[11] = "CN123";
  normalise_document_number(order_mode::credit_note, prefixed);
  EXPECT_STREQ(prefixed, "CN123");
  // The buffer holds ten characters and the terminator, so a two-letter prefix before eight digits
  // fills it exactly.
  char reclaim[11] = "12345678";
  // With both bits set the prefix is CR, not the CN of a plain credit note.
  normalise_document_number(order_mode::credit_note | order_mode::returned_goods, reclaim);
  EXPECT_STREQ(reclaim, "CR12345678");
  char invoice[11] = "000123";
  normalise_document_number(order_mode::invoice, invoice);
  EXPECT_STREQ(invoice, "000123");

  EXPECT_TRUE(credit_note_updates_demand("CN0000012U", "U", false));
  EXPECT_FALSE(credit_note_updates_demand("CN0000012X", "U", false));
  EXPECT_FALSE(credit_note_updates_demand("CN00012U", "U", false));  // no mark in the tenth place
  // With the prefix after the number: ninth blank, tenth the capital mark.
  EXPECT_TRUE(credit_note_updates_demand("CN000001 U", "U", true));
  // Fails in this layout because the ninth character is 2, not a blank, although the tenth is U.
  EXPECT_FALSE(credit_note_updates_demand("CN0000012U", "U", true));
  // A lower-case mark is refused even when the second argument matches it.
  EXPECT_FALSE(credit_note_updates_demand("CN000001 u", "u", true));
}

TEST(InvoiceEntryRun, PriceDateOfANewDocumentByTheRule) {
  ophead_rec header{};
  set_row_text(header.date_despatched, "01/03/25");
  set_row_text(header.date_entered, "02/03/25");
  set_row_text(header.date_required, "03/03/25");
  set_row_text(header.date_received, "04/03/25");
  const struct {
    char rule;
    const char* date;
  } cases[] = {{'D', "01/03/25"}, {'E', "02/03/25"}, {'Q', "03/03/25"}, {'R', "04/03/25"}, {'X', "10/03/25"}};
  for (const auto& c : cases) {
    // Reset on each pass, since the call writes to the shared header; rule X must leave this date
    // standing.
    set_row_text(header.price_date, "10/03/25");
    choose_price_date(c.rule, &header);
    EXPECT_EQ(std::string(header.price_date), c.date) << c.rule;
  }
}

TEST(InvoiceEntryRun, ShipNoteKeyOfTheCompletionMenu) {
  struct Case {
    unsigned mode;
    const char* status;
    const char* ship_flag;
    const char* expected;
  };
  // Invoice cases pass no mode bits at all, so a key must be offered without the invoice bit being
  // set.
  const unsigned invoice = 0, credit = order_mode::credit_note;
  const Case cases[] = {
      {invoice, "7", "Y", "f11_print_shipnote"},   {invoice, "8", "P", "f11_reprint_shipnote"},
      {invoice, "8", "N", nullptr},                {invoice, "8", "", nullptr},
      {invoice, "C", "Y", nullptr},  // a consolidated invoice
      {credit, "7", "Y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " [" + c.ship_flag + "]");
    ophead_rec header{};
    std::snprintf(header.status, sizeof header.status, "%s", c.status);
    std::snprintf(header.ship_flag, sizeof header.ship_flag, "%s", c.ship_flag);
    const char* key = completion_ship_note_key(c.mode, header);
    // Null becomes an empty string on both sides, so a missing key and an empty one compare equal.
    EXPECT_STREQ(key ? key : "", c.expected ? c.expected : "");
  }
}
