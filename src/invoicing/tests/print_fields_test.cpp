// The field sets of the invoice forms: the batch line with and without its
// expiry, serial-number lines, batch quantity texts, the header field set's
// date in words, placed texts and the bank log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/tests/print_fixture.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

using print_fixture::bound_names;
using print_fixture::put;

// Binds the field sets of the invoice forms and checks them in two ways: by the names in the bound
// list and by the text that reaches the spool. A field function binds its fields and returns their
// count, which bound_names and printout then take, so both must come before the next set is bound.
// The quantity and placed-text tests work on plain buffers and need no company, while the bank
// test reads the system log instead of a spool.
constexpr const char* print_fields_plain_company = R"(
system LOCALDEC "2"
)";

// Fields not set here stay zero, so a test sees just these four texts from the queue row.
stque_rec queue_row() {
  stque_rec row{};
  put(row.batch, "B123");
  put(row.serial_no, "SN-9");
  put(row.expiry_date, "31/12/26");
  put(row.bin, "A1");
  return row;
}

TEST(PrintFields, TheBatchLineCarriesItsExpiryOnlyWithoutExpiryDates) {
  fixture::RunCompany company(print_fields_plain_company, "print_batch_fields");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  put(run->line.warehouse, "01");
  put(run->line.product, "WIDGET");
  const stque_rec queue = queue_row();
  struct Case {
    bool da0467_on;
    int fields;
  };
  // The expiry is the eleventh and last field, so switching da0467_on on drops it without moving
  // the ten before it.
  for (const Case& c : {Case{false, 11}, Case{true, 10}}) {
    SCOPED_TRACE(c.da0467_on);
    run->da0467_on = c.da0467_on;
    const int count = batch_line_fields(*run, queue, "5.00", "EACH");
    EXPECT_EQ(count, c.fields);
    const auto names = bound_names(count);
    EXPECT_EQ(names.front(), "batch_wh");
    EXPECT_EQ(names[9], "batch_serial");
    EXPECT_EQ(names.back(), c.da0467_on ? "batch_serial" : "batch_expiry");
    // Both passes print to one spool, which is why the batch is expected twice below and the
    // expiry once.
    printout("batch_line", count);
  }
  const std::string text = spool.text();
  EXPECT_EQ(print_fixture::occurrences(text, "B123"), 2);
  EXPECT_EQ(print_fixture::occurrences(text, "31/12/26"), 1);
}

TEST(PrintFields, SerialLinesPutTheirNumbersInTheArrayElements) {
  fixture::RunCompany company(print_fields_plain_company, "print_serial_fields");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  char serials[3][22] = {"S1", "S2", "S3"};
  const int count = batch_line_fields_serials(*run, queue_row(), "1", "EACH", serials, 3);
  // Nine common fields come first, then one per serial number: 9 + 3 = 12. The names vector counts
  // from 0 but the element subscripts from 1, so names[9] is batch_serial_c[1].
  EXPECT_EQ(count, 12);
  const auto names = bound_names(count);
  EXPECT_EQ(names[8], "batch_unit");
  EXPECT_EQ(names[9], "batch_serial_c[1]");
  EXPECT_EQ(names[11], "batch_serial_c[3]");
}

TEST(PrintFields, BatchQuantitiesInTheSellingUnitRoundUp) {
  stock_rec stock{};
  put(stock.unit, "EACH");
  stmem_rec memo{};
  memo.quantity = 10;
  char quantity[32], unit[8];
  struct Case {
    int multi_unit;
    const char* selling_unit;
    double factor;
    const char* quantity;
    const char* unit;
  };
  // 10 EACH at 3 to a BOX is 3.333, rounded up to 3.34 at two decimals. The stock unit and the
  // full 10.00 remain when multi_unit is 1, when there is no selling unit, or when the factor is
  // 0, which could not be divided by. Units come back padded to six characters.
  for (const Case& c : {Case{-1, "BOX", 3, "3.34", "BOX   "}, Case{1, "BOX", 3, "10.00", "EACH  "},
                        Case{-1, "", 3, "10.00", "EACH  "}, Case{-1, "BOX", 0, "10.00", "EACH  "}}) {
    SCOPED_TRACE(std::to_string(c.multi_unit) + c.selling_unit + std::to_string(c.factor));
    put(stock.selling_unit, c.selling_unit);
    stock.selling_factor = c.factor;
    batch_qty_texts(stock, memo, quantity, sizeof quantity, unit, sizeof unit, "%.2f", c.multi_unit, 2);
    EXPECT_STREQ(quantity, c.quantity);
    EXPECT_STREQ(unit, c.unit);
  }
}

TEST(PrintFields, TheDateInWordsTakesTheMonthsMessage) {
  fixture::RunCompany company(print_fields_plain_company, "print_header_date");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // Two months show that the name follows the date, and the empty date covers a document that has
  // none.
  for (const char* date : {"05/10/25", "05/09/25", ""}) {
    put(run->doc_inv_date, date);
    const int count = invoice_header_fields(*run);
    printout("header1_details", count);
  }
  const std::string text = spool.text();
  EXPECT_NE(text.find("05 Oct 25"), std::string::npos) << text;
  EXPECT_NE(text.find("05 Sep 25"), std::string::npos) << text;
  EXPECT_EQ(text.find("%%"), std::string::npos) << text;  // no date, no month
}

// The header set's "date" is the date the order was received (header byte
// 242), not the date it was entered.
TEST(PrintFields, TheHeaderDateIsTheDateTheOrderWasReceived) {
  fixture::RunCompany company(print_fields_plain_company, "print_header_order_date");
  print_fixture::DocumentSpool spool;
  auto run = print_fixture::new_run();
  // The two dates differ so that the printed text shows which field was used.
  put(run->head.date_entered, "01/02/25");
  put(run->head.date_received, "03/02/25");
  const int count = invoice_header_fields(*run);
  // The run log's header block carries a "date" field too.
  useprint("sys_form", spool.stream());
  printout("header", count);
  const std::string text = spool.text();
  EXPECT_NE(text.find("03/02/25"), std::string::npos) << text;
  EXPECT_EQ(text.find("01/02/25"), std::string::npos) << text;
}

TEST(PrintFields, PlacedTextsTakeTheFirstOrTheLastCharacters) {
  struct Case {
    const char* mode;
    const char* source;
    int count;
    int position;
    const char* expected;
  };
  // Positions count from 1, so three characters at position 2 fill the second to fourth places. A
  // source shorter than the count sits at the left end for l and at the right end for r: AB in
  // four places gives AB.. or ..AB.
  for (const Case& c : {Case{"l", "ABCDEF", 3, 2, ".ABC......"}, Case{"r", "ABCDEF", 3, 2, ".DEF......"},
                        Case{"r", "AB", 4, 1, "..AB......"}, Case{"l", "AB", 4, 1, "AB........"}}) {
    SCOPED_TRACE(std::string(c.mode) + c.source);
    // The text is placed into the buffer itself, so each case needs fresh dots; those still
    // standing show which places were left untouched, and that no terminator was written after the
    // text.
    char destination[] = "..........";
    place_text(c.mode, c.source, destination, c.count, c.position);
    EXPECT_STREQ(destination, c.expected);
  }
}

TEST(PrintFields, ACustomerWithoutBankDetailsIsLogged) {
  fixture::RunCompany company(print_fields_plain_company, "print_bank_log");
  setapp("op", "spool_invoices", 0);
  slcust_rec customer{};
  put(customer.customer, "ACME");
  put(customer.alpha, "ACMETR");
  put(customer.name, "Acme Trading");
  bank_log_form(customer);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Customer without bank details: ACME"), std::string::npos) << log;
  EXPECT_NE(log.find("Acme Trading"), std::string::npos);
}

}  // namespace
