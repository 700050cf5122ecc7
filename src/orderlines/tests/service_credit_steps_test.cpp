// The service details step and the credit source step of a credited stock
// line: the invoice it comes back from, the quantity against what that
// invoice delivered and the cost it comes back at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/service_steps/credit_source_step.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// INV1 holds two lines of P1, 3 at 10 and 4 at 12, on either side of a line of another product
// whose 9 at 99 would lift the average to about 60.56 if it were counted. INV2 has status 5
// instead of 8, and INV3 has status 8 but a quantity of 0. The tests' expected costs are worked
// out from these figures, so a change here changes them too.
const char* const invoices = R"(
system LEGALPAPER "NONE"
table ophead.m
row
  order_no "INV1"
  status "8"
row
  order_no "INV2"
  status "5"
row
  order_no "INV3"
  status "8"
table opdet.m
row
  order_no "INV1"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  218 3.0
  266 10.0
row
  order_no "INV1"
  lineno "   2"
  16 "P"
  18 "01"
  22 "OTHER"
  218 9.0
  266 99.0
row
  order_no "INV1"
  lineno "   3"
  16 "P"
  18 "01"
  22 "P1"
  218 4.0
  266 12.0
row
  order_no "INV3"
  lineno "   1"
  16 "P"
  18 "01"
  22 "P1"
  218 0.0
  266 12.0
)";

// Build this after the RunCompany of the test, because the file handles it takes are meant for
// that company's tables. The order keeps a pointer into the fixture, so a copy of it would still
// read the cost method of the original.
struct CreditFixture {
  OrderContexts c{order_mode::direct_invoice | order_mode::credit_note, 2};
  stock_context work{};
  // Stays writable after construction: order.cost_method points here, so a test switches the
  // costing method by changing the first character.
  char cost_method[4] = "F";

  CreditFixture(const char* invoice, double credited) {
    c.order.cost_method = cost_method;
    c.files.ophead = FileHandle(ophead_file, 1);
    c.files.opdet2 = FileHandle(opdet_file, 1);
    c.currency.local_decimals = 2;
    // The new row replaces the whole line, so it has to come before the fields set below.
    c.line.line = opdet_new();
    opdet_rec& l = c.line.line;
    set_row_text(l.line_type, "P");
    set_row_text(l.warehouse, "01");
    set_row_text(l.product, "P1");
    // The invoice being credited is held in queue_ref. The form tests pass an empty text and leave
    // it to be typed or left out.
    set_row_text(l.queue_ref, invoice);
    set_row_text(l.conv_operator, "*");
    // A factor of 1 makes the selling unit and the stock unit the same, so costs come through
    // unconverted and both quantities below can be equal.
    l.conv_factor = 1;
    l.qty_despatched = l.unit_qty_despatched = credited;
    *Getfnkey() = fkey::accept;
  }
};

}  // namespace

// Calls the check directly, without the form, so the keys of a case answer only the messages of
// the check itself.
TEST(CreditSource, InvoiceAgainstTheCreditedQuantity) {
  struct Case {
    const char* name;
    const char* invoice;
    double credited;
    const char* keys;
    int result;
    double cost;
    const char* message;
  };
  // INV1 delivered 3 + 4 = 7 of P1: crediting 5 passes, while 9 is over and needs F9 or F1. The
  // cost is the full quotient 78 / 7 = 11.142857..., not 11.14, although local_decimals is 2. INV3
  // delivered 0, so even 1 is over; F9 still goes on, and the cost stays 0 as there is no quantity
  // to divide by.
  const Case cases[] = {
      {"two invoice lines give the average cost", "INV1", 5, "", 1, (3 * 10.0 + 4 * 12.0) / 7, ""},
      {"more than invoiced, F9 goes on", "INV1", 9, "<F9>\n", 1, (3 * 10.0 + 4 * 12.0) / 7, "More is credited"},
      {"more than invoiced, F1 refuses", "INV1", 9, "<F1>\n", 0, 0, "More is credited"},
      {"a credit note is refused", "CN0001", 1, "<ENTER>\n", 0, 0, "A credit note cannot be credited"},
      {"an invoice not on file", "NOSUCH", 1, "<ENTER>\n", 0, 0, "is not on file"},
      {"a document not invoiced", "INV2", 1, "<ENTER>\n", 0, 0, "is not an invoice"},
      {"nothing invoiced of the product: no cost worked out", "INV3", 1, "<F9>\n", 1, 0, "More is credited"},
  };
  // The loop variable must remain a reference into the array, because &t - cases below gives the
  // case its number and so its own company name.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(invoices, std::string("credit_source_") + std::to_string(&t - cases), {},
                                std::string(t.keys) + "<ENTER>\n");
    CreditFixture f(t.invoice, t.credited);
    EXPECT_EQ(credit_source_check(&f.c.order, &f.c.line, &f.work), t.result);
    EXPECT_DOUBLE_EQ(f.c.line.line.cost, t.cost);
    // Refusals must also leave 2 in return_field; a check that passes is not tested for it.
    if (t.result == 0) {
      EXPECT_EQ(f.work.return_field, 2);
    }
    // An empty message means that nothing is checked about the screen, not that the screen must
    // stay silent.
    if (t.message[0]) {
      EXPECT_NE(company.capture().find(t.message), std::string::npos) << company.capture();
    }
  }
}

// An invoice or its lines that cannot be read are not an invoice not on
// file nor lines it lacks: the operator is told and the invoice is refused,
// rather than asked to credit against no line or given the cost of the
// lines read before the failure.
TEST(CreditSource, AnInvoiceThatCannotBeReadIsRefused) {
  for (const char* table : {"opdet.m", "ophead.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(invoices, std::string("credit_source_unreadable_") + table, {}, "<F9>\n<ENTER>\n");
    // The damage has to come after RunCompany has made the tables and before the fixture takes its
    // handles and the check reads them.
    EXPECT_TRUE(fixture::damage_table(buildpath("OPFILESDD", table)));
    CreditFixture f("INV1", 5);
    // F9 is the first key waiting. If the failed read were taken for an invoice with nothing
    // delivered, F9 would answer the quantity question and the result would be 1, so 0 shows that
    // the failure itself refuses the invoice.
    EXPECT_EQ(credit_source_check(&f.c.order, &f.c.line, &f.work), 0);
    EXPECT_EQ(f.work.return_field, 2);
    EXPECT_DOUBLE_EQ(f.c.line.line.cost, 0);
    EXPECT_NE(company.capture().find(std::string("Table ") + table + " cannot be read"), std::string::npos)
        << company.capture();
  }
}

// Under legal paper an invoice without its legal-paper row is not on file.
TEST(CreditSource, LegalPaperInvoiceNeedsItsLegalPaperRow) {
  std::string tables = invoices;
  const std::string no_legal_paper = "system LEGALPAPER \"NONE\"";
  // The text searched for must match the first line of the invoices exactly: when it is not found,
  // replace throws. Only INV1 is given a row in opheadl.m.
  tables.replace(tables.find(no_legal_paper), no_legal_paper.size(),
                 "system LEGALPAPER \"INVOICE\"\ntable opheadl.m\nrow\n  0 \"INV1\"\n");
  struct Case {
    const char* invoice;
    int result;
  };
  // INV3 is in ophead.m with the status of an invoice, and F9 got it through in the case table
  // above. Its 0 here is therefore owed to the missing legal-paper row alone.
  for (const Case& t : {Case{"INV1", 1}, Case{"INV3", 0}}) {
    SCOPED_TRACE(t.invoice);
    fixture::RunCompany company(tables, std::string("credit_source_lp_") + t.invoice, {}, "<F9>\n<ENTER>\n");
    CreditFixture f(t.invoice, 1);
    EXPECT_EQ(credit_source_check(&f.c.order, &f.c.line, &f.work), t.result) << company.capture();
    // Both sides are truth values, so the message must appear exactly when the invoice is refused:
    // its absence for INV1 is tested as well.
    EXPECT_EQ(company.capture().find("is not on file") != std::string::npos, t.result == 0) << company.capture();
  }
}

// The step is looked up by its id here, where the form tests call linestep_credit_source directly.
// It must succeed without showing the form.
TEST(CreditSource, FormOnlyUnderQueueCostingOfACreditedStockLine) {
  fixture::RunCompany company(invoices, "credit_source_average", {}, "<F1>\n");
  CreditFixture f("INV1", 5);
  f.cost_method[0] = 'A';
  EXPECT_EQ(line_step_handler(line_step_id::credit_source)(&f.c.order, &f.c.line, &f.work), 1);
  EXPECT_EQ(company.capture().find("Unit cost"), std::string::npos) << company.capture();
}

// Enter passes the first field, the invoice is typed into the second and F9 accepts. The line
// starts without an invoice, so both the reference and the average cost must come from this input.
TEST(CreditSource, CostAndInvoiceEnteredOnTheForm) {
  fixture::RunCompany company(invoices, "credit_source_form", {}, "<ENTER>\nINV1<F9>\n");
  CreditFixture f("", 5);
  EXPECT_EQ(linestep_credit_source(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
  EXPECT_EQ(fit_text(f.c.line.line.queue_ref, 4), "INV1");
  EXPECT_DOUBLE_EQ(f.c.line.line.cost, (3 * 10.0 + 4 * 12.0) / 7);
}

// A cost typed for a line sold in boxes of 3 becomes the cost per stock unit
// at the price decimals, not the value decimals.
TEST(CreditSource, TypedCostPerStockUnitAtThePriceDecimals) {
  fixture::RunCompany company(invoices, "credit_source_unit_cost", {}, "<CLEAR>10<F9>\n");
  CreditFixture f("", 6);
  f.c.currency.value_decimals = 2;
  // The two settings differ so that the result shows which one was used: 10 / 3 is 3.3333 at 4
  // decimals but would be 3.33 at 2. The typed 10 itself stays in unit_cost.
  f.c.currency.stock_value_decimals = 4;
  f.c.line.line.conv_factor = 3;
  EXPECT_EQ(linestep_credit_source(&f.c.order, &f.c.line, &f.work), 1) << company.capture();
  EXPECT_DOUBLE_EQ(f.c.line.line.unit_cost, 10);
  EXPECT_DOUBLE_EQ(f.c.line.line.cost, 3.3333);
}

// The cost is ended by F9 and not by Enter, so the step must take over the field still being typed
// in when the form is accepted.
TEST(ServiceDetails, TextsAndCostTakenWithF9) {
  fixture::RunCompany company("", "service_details_typed", {}, "Fitting\nOn site\n12.50<F9>\n");
  OrderContexts c(order_mode::load_orders);
  stock_context work{};
  c.currency.local_decimals = 2;
  c.line.line = opdet_new();
  set_row_text(c.line.line.line_type, "S");
  std::snprintf(c.order.tranco_kinds, sizeof c.order.tranco_kinds, "NNNN");
  EXPECT_EQ(line_step_handler(line_step_id::service_details)(&c.order, &c.line, &work), 1) << company.capture();
  EXPECT_EQ(fit_text(c.line.line.description, 7), "Fitting");
  EXPECT_EQ(fit_text(c.line.line.description2, 7), "On site");
  EXPECT_DOUBLE_EQ(c.line.line.cost, 12.5);
}

TEST(ServiceDetails, StoredProductLineCannotBecomeAServiceLine) {
  fixture::RunCompany company("", "service_details_refused", {}, "<ENTER>\n");
  OrderContexts c(order_mode::load_orders);
  stock_context work{};
  c.line.line = opdet_new();
  // A reading of -1 with a type in the summary stands for a line already stored as that kind. The
  // refusal depends on this pair, not on the new row in line.line.
  c.line.reading = -1;
  c.line.summary.line_type[0] = opdet_line_type::stock;
  EXPECT_EQ(line_step_handler(line_step_id::service_details)(&c.order, &c.line, &work), -2);
  EXPECT_NE(company.capture().find("cannot become a service line"), std::string::npos) << company.capture();
}

// A service line with history (a row of its own in the line history) in
// pick confirmation is entered on the pick-confirmation service form.
TEST(ServiceDetails, LineWithHistoryInPickConfirmationHasItsOwnForm) {
  fixture::RunCompany company("table opdeth.m\n", "service_details_pick", {"DA0514"}, "Fitting\nOn site\n12.50<F9>\n");
  OrderContexts c(order_mode::pick_confirm | order_mode::load_orders);
  stock_context work{};
  c.currency.local_decimals = 2;
  c.line.line = opdet_new();
  opdet_set_key(c.line.line, "ORD1", 2);
  set_row_text(c.line.line.line_type, "S");
  c.line.reading = -1;
  c.line.summary.line_type[0] = opdet_line_type::service;
  opdeth_rec history = opdeth_new_line(opdet_key_of(c.line.line).c_str());
  std::snprintf(history.display_key, sizeof history.display_key, "%-14.14s0001", "ORD1         1");
  // Without this row the line has no history and the rest would test another case, so a failed
  // write stops the test.
  ASSERT_EQ(FileWrite(opdeth_file, 2, &history, 0), 1);
  std::snprintf(c.order.tranco_kinds, sizeof c.order.tranco_kinds, "NNNN");
  EXPECT_EQ(line_step_handler(line_step_id::service_details)(&c.order, &c.line, &work), 1) << company.capture();
  // The same keys give the same text and cost on the ordinary service form, so only this heading
  // proves which form was shown.
  EXPECT_NE(company.capture().find("Long text"), std::string::npos) << company.capture();
  EXPECT_EQ(fit_text(c.line.line.description, 7), "Fitting");
  EXPECT_DOUBLE_EQ(c.line.line.cost, 12.5);
}
