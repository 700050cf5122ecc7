// Checks at the start of order entry, the postcode policy, the status filter
// by entry mode and the header routines over small companies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/oi_entry_checks.h"
#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_status_filter.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "platform/globals/globals.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs while a RunCompany is in scope. In the fatal cases the call stands inside EXPECT_EXIT, so
// the system table is opened in the child process that is expected to end.
int sysdir_handle() { return dbi_open(sysdir_path(), 0, 0, 0); }

// Fetches the stored line by its full key. A row that isn't found fails the test without stopping
// it, since the ASSERT_ macros cannot be used in a function that returns a value.
opdet_rec read_line(const char* order, int lineno) {
  opdet_rec line{};
  std::string key = opdet_key(order, lineno);
  EXPECT_TRUE(FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) << key;
  return line;
}

}  // namespace

// The limit is six characters without trailing blanks: "123456  " passes and "1234567" ends the
// run. The length of the invoice number matters only when OPLASTCRN exists and isn't "INVOICE".
// The same "1234567" therefore passes with no credit-note key and is fatal beside "12".
TEST(LastNumbers, LongNumbersEndTheRunUnlessCreditNotesUseTheInvoiceSeries) {
  const struct {
    const char* name;
    const char* keys;
    const char* fatal;  // null: the run goes on
  } cases[] = {
      {"no credit-note key", "system OPLASTINV \"1234567\"\n", nullptr},
      {"invoice series", "system OPLASTCRN \"INVOICE\"\nsystem OPLASTINV \"1234567\"\n", nullptr},
      {"six characters and blanks", "system OPLASTCRN \"123456  \"\nsystem OPLASTINV \"654321\"\n", nullptr},
      {"credit note too long", "system OPLASTCRN \"1234567\"\nsystem OPLASTINV \"1\"\n", "credit-note number"},
      {"invoice too long", "system OPLASTCRN \"12\"\nsystem OPLASTINV \"1234567\"\n", "last invoice number"},
      {"invoice key missing", "system OPLASTCRN \"12\"\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(c.keys, "lastnumbers");
    if (c.fatal) {
      // The statement runs in a child process, so the test program survives the exit. It must end
      // with code 1, and c.fatal must be found in what the child wrote to stderr.
      EXPECT_EXIT(oi_check_last_numbers(sysdir_handle()), testing::ExitedWithCode(1), c.fatal);
    } else {
      oi_check_last_numbers(sysdir_handle());
    }
  }
}

// -1 lets the empty postcode stand and 0 refuses it. MANDATORY refuses whatever the operator does,
// and WARN leaves the choice to F9 or F1. A policy such as "NO" returns -1 with no key scripted.
TEST(PostcodeCheck, PolicyOfTheSystemKey) {
  const struct {
    const char* name;
    const char* policy;
    const char* keys;
    int expected;
    const char* shown;
  } cases[] = {
      {"mandatory", "MANDATORY", "<ENTER>\n", 0, "A postcode must be given"},
      {"warn accepted", "WARN", "<F9>\n", -1, "The postcode is empty"},
      {"warn refused", "WARN", "<F1>\n", 0, "F9 Override, F1 Return"},
      {"anything else", "NO", "", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string("system POSTCODWRN \"") + c.policy + "\"\n", "postcode");
    company.script(c.keys);
    EXPECT_EQ(oi_postcode_check(""), c.expected);
    if (c.shown) {
      EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    }
  }
}

// Each row's order number ends in its status, so reading in order-number sequence gives digits
// before letters. The expected strings below depend on that sequence.
TEST(StatusFilter, EachEntryModeSeesItsStatuses) {
  std::string fixture = "table ophead.m\n";
  for (const char* status : {"1", "5", "6", "7", "8", "9", "C", "P", "Q", "S", "Z"})
    fixture += std::string("row\norder_no \"ORD") + status + "\"\nstatus \"" + status + "\"\n";
  // The local string called fixture doesn't hide the namespace here, because a name before :: is
  // looked up only among namespaces and types.
  fixture::RunCompany company(fixture, "statusfilter");
  const int handle = dbi_open((company.path() + "/op/ophead.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  // Walks the table through the filtered handle and collects one status character per row. Mode 4
  // fetches the first row and mode 2 each following one. The error code is checked afterwards
  // because a failed read ends the loop just as the end of the table does.
  auto statuses = [&] {
    std::string seen;
    ophead_rec head{};
    char key[121] = "";
    for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &head, sizeof head) >= 0; mode = 2) seen += head.status[0];
    EXPECT_EQ(*Geterrcode(), dbstatus::end_of_file);
    return seen;
  };
  const struct {
    unsigned mode;
    const char* seen;
  } cases[] = {
      {0x0090, "6"}, {0x0012, "156"}, {0x0022, "S"}, {0x0042, "Q"}, {0x0005, "789CP"}, {0x0002, "156789CPQSZ"},
  };
  // The cases share one handle with no clearing between them, so each call must replace the filter
  // before it. The last case, 0x0002, sees all eleven statuses although 0x0005 had just narrowed
  // the view to five.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    oi_set_status_filter(c.mode, handle);
    EXPECT_EQ(statuses(), c.seen);
  }
  // 0x0040 is set and then cleared with the same mode. All eleven rows must come back on the
  // handle, which stays open.
  oi_set_status_filter(0x0040, handle);
  oi_clear_status_filter(0x0040, handle);
  EXPECT_EQ(statuses(), "156789CPQSZ");
}

// The last character of OPORDACC is the city flag and whatever precedes it is the code: "OA12345Y"
// splits into "OA12345" and "Y", while "X" gives an empty code and the flag "X". An empty key
// changes neither column.
TEST(CompanyAddress, AcceptanceAddressFromTheSystemKeys) {
  const struct {
    const char* name;
    const char* acceptance;
    const char* code;
    const char* in_city;
  } cases[] = {
      {"code and city flag", "OA12345Y", "OA12345", "Y"},
      {"one character", "X", "", "X"},
      {"blank leaves the columns", "", "KEEP", "K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(std::string("system COMPADDR1 \"Demo Ltd\"\nsystem COMPADDR2 \"1 Mill Lane\"\n"
                                     "system COMPADDR3 \"\"\nsystem COMPADDR4 \"Leeds\"\n"
                                     "system COMPADDR5 \"LS1 1AA\"\nsystem OPORDACC \"") +
                             c.acceptance + "\"\n",
                         "compaddr");
    ophead_xstruct ext{};
    // Both columns start filled, so a column left alone can be told from one that was emptied.
    std::strcpy(ext.order_acceptance, "KEEP");
    std::strcpy(ext.ord_acc_in_city, "K");
    oi_company_address(&ext);
    // The five address lines lie 33 bytes apart in one column. The empty COMPADDR3 keeps its place
    // at offset 66, and the lines after it don't move up.
    const char* lines = ext.oa_address;
    EXPECT_STREQ(lines, "Demo Ltd");
    EXPECT_STREQ(lines + 33, "1 Mill Lane");
    EXPECT_STREQ(lines + 66, "");
    EXPECT_STREQ(lines + 99, "Leeds");
    EXPECT_STREQ(lines + 132, "LS1 1AA");
    EXPECT_STREQ(ext.order_acceptance, c.code);
    EXPECT_STREQ(ext.ord_acc_in_city, c.in_city);
  }
}

namespace {

// The column given as 78 decides the line-kind test. ORD1 has only a blank and "B", ORD2 has "D",
// and ORD3 has its "P" on the second line, so a search that stops at the first line would miss it.
const char* const order_lines_fixture = R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
78 " "
row
order_no "ORD1"
lineno "   2"
16 "P"
78 "B"
row
order_no "ORD2"
lineno "   1"
16 "P"
78 "D"
row
order_no "ORD3"
lineno "   1"
16 "S"
78 " "
row
order_no "ORD3"
lineno "   2"
16 "P"
78 "P"
)";

}  // namespace

// ORD1 must give 0 although the very next row, ORD2's, has a "D". The _last call repeats the
// answer of the preceding search, so it has to come before the next one. Order numbers work with
// or without padding, and an order without lines gives 0.
TEST(OrderLines, DespatchedLinesAreFoundOnlyInTheirOrder) {
  fixture::RunCompany company(order_lines_fixture, "kind_d_or_p");
  EXPECT_EQ(oi_line_kind_d_or_p("ORD1"), 0);
  EXPECT_EQ(oi_line_kind_d_or_p_last(), 0);
  EXPECT_EQ(oi_line_kind_d_or_p("ORD3      "), -1);
  EXPECT_EQ(oi_line_kind_d_or_p_last(), -1);
  EXPECT_EQ(oi_line_kind_d_or_p("ORD2"), -1);
  EXPECT_EQ(oi_line_kind_d_or_p("ORD9"), 0);
}

TEST(OrderLines, ReferenceStampedOnEveryLineOfTheOrderOnly) {
  fixture::RunCompany company(order_lines_fixture, "set_reference");
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  // The column holds eleven characters and a terminator, so the longer reference is cut to
  // "VAN-0042-LO".
  oi_lines_set_reference(&header, "VAN-0042-LONGER-THAN-ELEVEN");
  EXPECT_EQ(field_text_untrimmed(read_line("ORD1", 1).dt_vehicle_ref, 12), "VAN-0042-LO");
  EXPECT_EQ(field_text_untrimmed(read_line("ORD1", 2).dt_vehicle_ref, 12), "VAN-0042-LO");
  EXPECT_EQ(field_text_untrimmed(read_line("ORD2", 1).dt_vehicle_ref, 12), "");
}

// The line after the order's last belongs to another order: its user may
// hold it without the stamping of this order failing.
TEST(OrderLines, ReferenceStampedWhileTheNextOrdersLineIsHeld) {
  fixture::RunCompany company(order_lines_fixture, "set_reference_next_held");
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  // The held key is the order number padded to ten characters followed by the line number
  // right-aligned in four.
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), "ORD2         1", [&] {
    // Within a transaction, a failure to get a row would be recorded and show in dbi_failedx
    // before the commit.
    ASSERT_GE(dbi_beginx(), 0);
    oi_lines_set_reference(&header, "VAN7");
    EXPECT_EQ(dbi_failedx(), nullptr);
    EXPECT_GE(dbi_commitx(), 0);
  });
  EXPECT_EQ(field_text_untrimmed(read_line("ORD1", 1).dt_vehicle_ref, 12), "VAN7");
  EXPECT_EQ(field_text_untrimmed(read_line("ORD1", 2).dt_vehicle_ref, 12), "VAN7");
}

// Price list, product and customer must all match the row. Each is changed in turn while the other
// two still match, which is why the customer is set back to CUST01 before the price list changes.
TEST(CustomerPrice, OnlyARowOfTheBandProductAndCustomerCounts) {
  fixture::RunCompany company(R"(
table oplist.m
row
list_code "A01"
product "WIDGET"
account "CUST01"
price 9.5
)",
                       "custprice");
  ophead_rec header = ophead_new();
  set_row_text(header.price_list, "A01");
  set_row_text(header.customer, "CUST01");
  EXPECT_EQ(oi_customer_price_exists(&header, "WIDGET"), 1);
  EXPECT_EQ(oi_customer_price_exists(&header, "GADGET"), 0);
  set_row_text(header.customer, "CUST02");
  EXPECT_EQ(oi_customer_price_exists(&header, "WIDGET"), 0);
  set_row_text(header.customer, "CUST01");
  set_row_text(header.price_list, "B02");
  EXPECT_EQ(oi_customer_price_exists(&header, "WIDGET"), 0);
}

namespace {

// BOLTS leads to a product with a stock row and NUTS to one without, so the two choices cover a
// description found and a description missing.
const char* const sales_description_fixture = R"(
system LEGALPAPER "NONE"
table stsdescl.m
row
sales_type "BOLTS"
warehouse "W1"
product "BOLT-10"
row
sales_type "NUTS"
warehouse "W1"
product "NUT-NOSTOCK"
table stock.m
row
warehouse "W1"
product "BOLT-10"
description "Bolt 10mm"
)";

}  // namespace

TEST(SalesDescription, ChoiceBecomesTheProductWithItsStockDescription) {
  fixture::RunCompany company(sales_description_fixture, "salesdesc");
  char warehouse[3], product[21];
  EXPECT_EQ(oi_sales_desc_product("BOLTS", warehouse, product), -1);
  EXPECT_STREQ(warehouse, "W1");
  EXPECT_EQ(std::string(product).substr(0, 7), "BOLT-10");
  EXPECT_EQ(oi_sales_desc_product("SCREWS", warehouse, product), 0);

  // One script line serves each of the three picks below: take the row under the cursor, move down
  // one and take it, then leave without choosing.
  company.script("<F9>\n<DOWN><F9>\n<F1>\n");
  opdet_rec line = opdet_new();
  set_row_text(line.warehouse, "W9");
  set_row_text(line.description, "old");
  char sales_type[21] = "BOLTS";
  // The line's product becomes the sales type "BOLTS" itself, not "BOLT-10". The description is
  // reached through the sales row: BOLTS leads to W1 and BOLT-10, whose stock row says "Bolt
  // 10mm". The old warehouse "W9" is emptied.
  oi_sales_desc_pick(&line, sales_type);
  EXPECT_EQ(field_text_untrimmed(line.warehouse, 4), "");
  EXPECT_EQ(field_text_untrimmed(line.product, 21).substr(0, 5), "BOLTS");
  EXPECT_EQ(std::string(sales_type).substr(0, 5), "BOLTS");
  EXPECT_EQ(field_text_untrimmed(line.description, 22), "Bolt 10mm");

  // From the line's product; the choice has no stock row: no description.
  sales_type[0] = '\0';
  // With sales_type empty the list starts at the line's product, BOLTS, so one step down reaches
  // NUTS.
  oi_sales_desc_pick(&line, sales_type);
  EXPECT_EQ(field_text_untrimmed(line.product, 21).substr(0, 4), "NUTS");
  EXPECT_EQ(field_text_untrimmed(line.description, 22), "");

  // Nothing chosen: nothing changes.
  const opdet_rec before = line;
  oi_sales_desc_pick(&line, sales_type);
  EXPECT_EQ(std::memcmp(&before, &line, sizeof line), 0);
}

// A stock row that cannot be read is no product without a stock row: the
// line keeps its description and the run's log says the row was not read.
TEST(SalesDescription, AnUnreadableStockRowKeepsTheDescription) {
  fixture::RunCompany company(sales_description_fixture, "salesdesc-damaged", {}, "<F9>\n");
  // Exactly one row, the fixture's only stock row, must be damaged. Otherwise the pick would read
  // "Bolt 10mm" and the check for "old" would prove nothing.
  ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m")), 1);
  opdet_rec line = opdet_new();
  set_row_text(line.description, "old");
  char sales_type[21] = "BOLTS";
  oi_sales_desc_pick(&line, sales_type);
  EXPECT_EQ(field_text_untrimmed(line.product, 21).substr(0, 5), "BOLTS");
  EXPECT_EQ(field_text_untrimmed(line.description, 22), "old");
  EXPECT_NE(fixture::run_log_text().find("stock row not read"), std::string::npos) << fixture::run_log_text();
}

namespace {

// The ORD1 row serves the restoring case: its customer and the name in column 32 are what the
// header must get back.
const char* const customer_fixture = R"(
table slcust.m
row
customer "CUST01"
alpha "ACME"
row
customer "CUST02"
alpha "BETA"
table ophead.m
row
order_no "ORD1"
customer "CUST01"
cust_alpha "ACME"
32 "Acme Ltd"
)";

}  // namespace

TEST(CustomerPick, ChosenCustomerAndAlphaCode) {
  fixture::RunCompany company(customer_fixture, "custpick");
  company.script("<DOWN><F9>\n");
  ophead_rec header = ophead_new(), saved = ophead_new();
  set_row_text(header.customer, "CUST01");
  slcust_rec customer{};
  opheadl_rec lp{};
  int flag = 0;
  // The list starts at the header's CUST01, so one step down chooses CUST02. A choice returns 1
  // and sets the flag to -1, and both codes arrive padded to eight characters.
  EXPECT_EQ(oi_customer_pick(&flag, nullptr, &header, -1, 0, &customer, 0, &saved, &lp), 1);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(field_text_untrimmed(header.customer, 10), "CUST02  ");
  EXPECT_EQ(field_text_untrimmed(header.cust_alpha, 10), "BETA    ");
}

// Both picks are left with F1 and return 0. They differ in the argument before &saved: -1 restores
// the header from the stored order, 0 empties the customer.
TEST(CustomerPick, NothingChosenRestoresOrEmptiesTheHeader) {
  fixture::RunCompany company(customer_fixture, "custpick_none");
  company.script("<F1>\n<F1>\n");
  const int handle = dbi_open((company.path() + "/op/ophead.m").c_str(), 0, 0, 0);
  ophead_rec header = ophead_new(), saved = ophead_new();
  // Only the order number is set in saved, so CUST01 and "Acme Ltd" can have come only from the
  // stored ORD1 row, not from this record.
  set_row_text(saved.order_no, "ORD1      ");
  set_row_text(header.customer, "CUST09");
  slcust_rec customer{};
  opheadl_rec lp{};
  int flag = 0;
  EXPECT_EQ(oi_customer_pick(&flag, nullptr, &header, handle, 0, &customer, -1, &saved, &lp), 0);
  EXPECT_EQ(field_text_untrimmed(header.customer, 10).substr(0, 6), "CUST01");
  EXPECT_EQ(field_text_untrimmed(header.address[0], 34), "Acme Ltd");

  EXPECT_EQ(oi_customer_pick(&flag, nullptr, &header, handle, 0, &customer, 0, &saved, &lp), 0);
  EXPECT_EQ(field_text_untrimmed(header.customer, 10), "        ");
}

namespace {

// Before any marking the rows read "PXP": P2 is already cancelled and P3 belongs to another order.
// The number 178 is the byte offset of the mark, the same byte pick_marks reads.
const char* const pick_rows = R"(
table oppick.m
row
key1 "P1"
key2 "ORD1         1"
178 "P"
row
key1 "P2"
key2 "ORD1         2"
178 "X"
row
key1 "P3"
key2 "ORD2         1"
178 "P"
)";

// The status marks of rows P1, P2 and P3 as stored.
std::string pick_marks(const fixture::RunCompany& company) {
  const int handle = dbi_open((company.path() + "/op/oppick.m").c_str(), 0, 0, 0);
  std::string marks;
  for (const char* key : {"P1", "P2", "P3"}) {
    unsigned char row[256] = {};
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-42s", key);
    EXPECT_GE(dbi_read(handle, 1, buffer, 1, 0, row, sizeof row), 0) << key;
    marks += static_cast<char>(row[178]);
  }
  dbi_close(handle, 0);
  return marks;
}

}  // namespace

TEST(PickRows, EveryRowOfTheOrderIsMarkedCancelled) {
  fixture::RunCompany company(pick_rows, "pickrows");
  // P1 turns from "P" to "X", P2 keeps its "X" and P3 is not touched.
  oi_mark_pick_rows("ORD1", "op");
  EXPECT_EQ(pick_marks(company), "XXP");
}

// A row another user holds, met inside the order's transaction at a
// terminal, is waited for a bounded while without "list_locked" standing over
// the transaction's rows; past the bound the transaction fails, and nothing
// of the marking stays.
TEST(PickRows, AHeldRowInsideATransactionIsWaitedForUnasked) {
  fixture::RunCompany company(pick_rows, "pickrows_held");
  company.script("<ENTER>\n");
  // The variable holds for the whole process, so it is removed again below; later tests would
  // otherwise run with this short wait.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  char held[43];
  std::snprintf(held, sizeof held, "%-42s", "P2");
  // The held row P2 already has its "X", yet the marking still needs it and fails.
  fixture::while_row_held_elsewhere(company.file("op/oppick.m"), held, [&] {
    set_run_attended(true);
    ASSERT_GE(dbi_beginx(), 0);
    oi_mark_pick_rows("ORD1", "op");
    EXPECT_NE(dbi_failedx(), nullptr);
    // The abort undoes what the failed transaction had done. The marks must then read "PXP"; "XXP"
    // would mean that P1's change had survived.
    dbi_abortx();
    set_run_attended(false);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(company.capture().find("in use"), std::string::npos) << company.capture();
  EXPECT_EQ(pick_marks(company), "PXP");
}

// A picking list another user holds whole (a clear-down) is waited for a
// bounded while inside the order's transaction; past the bound the change
// fails, nothing of the marking stays. A directory without a picking list
// has nothing to mark.
TEST(PickRows, AListHeldWholeIsWaitedForThenFailsTheChange) {
  {
    // The block ends this company before the second one, without a picking list, is set up.
    fixture::RunCompany company(pick_rows, "pickrows_table_held");
    const std::string path = company.file("op/oppick.m");
    fixture::Signal ready, release;
    // fork copies unwritten output into the child; flushing first leaves nothing there that could
    // be written twice.
    std::fflush(nullptr);
    const pid_t holder = fork();
    if (holder == 0) {
      // The child starts a clear-down to hold the whole table, reports whether it succeeded, and
      // keeps the hold until the parent releases it.
      ready.send(dbi_genbeginclrdwn(path.c_str(), nullptr, (path + ".cd").c_str(), 0, 0) >= 0 ? 'y' : 'n');
      release.wait();
      // _exit skips the exit handlers and destructors, so the child's copy of the test state
      // cleans up nothing that belongs to the parent.
      _exit(0);
    }
    ASSERT_EQ(ready.wait(), 'y') << "the picking list could not be held";
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    ASSERT_GE(dbi_beginx(), 0);
    oi_mark_pick_rows("ORD1", "op");
    EXPECT_NE(dbi_failedx(), nullptr) << "the change does not stand";
    dbi_abortx();
    unsetenv("CYCLOR_LOCKWAIT");
    // The holder is let go only after the failure has been seen, and waitpid makes sure it has
    // ended before the marks are read.
    release.send('r');
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(pick_marks(company), "PXP");
  }
  fixture::RunCompany without(pick_rows, "pickrows_none");
  // The company starts with the same rows and then loses the table, so this must succeed for the
  // marking to meet a missing list.
  ASSERT_TRUE(fixture::remove_table(without.file("op/oppick.m")));
  ASSERT_GE(dbi_beginx(), 0);
  oi_mark_pick_rows("ORD1", "op");
  EXPECT_EQ(dbi_failedx(), nullptr);
  dbi_abortx();
}

// The row after the order's last is another order's: its user may hold it
// while this order's rows are marked.
TEST(PickRows, TheNextOrdersHeldRowLeavesTheMarkingAlone) {
  // P3 follows ORD1's last row in order sequence. If the marking asked for it, the short wait
  // would run out and the transaction would fail; instead it commits and the marks read "XXP".
  fixture::RunCompany company(pick_rows, "pickrows_next_held");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  char held[43];
  std::snprintf(held, sizeof held, "%-42s", "P3");
  fixture::while_row_held_elsewhere(company.file("op/oppick.m"), held, [&] {
    ASSERT_GE(dbi_beginx(), 0);
    oi_mark_pick_rows("ORD1", "op");
    EXPECT_EQ(dbi_failedx(), nullptr);
    EXPECT_GE(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(pick_marks(company), "XXP");
}
