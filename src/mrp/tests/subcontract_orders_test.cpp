// Purchase orders raised for subcontracted works-order operations: numbering,
// grouping by subcontractor, prices, selection by the ranges, the printed
// lists, and the program run through the real suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/subcontract/outwork_details.h"
#include "src/mrp/subcontract/route_cross_refs.h"
#include "src/mrp/subcontract/sc_orders.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/subcontract/works_order_browse.h"
#include "src/purchasing/po_header_table.h"
#include "src/release/works_order_header.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Works order W1: operation 010 delivered on ("S") at a fixed 250, 020
// returned ("R") at 2 a unit for its 30; both for SUB1, whose orders go to
// supplier S1. Service PAINT exists.
constexpr const char* kSubcontractCompany = R"(
system PO_INSTAL "YES"
system POFILESDD "po/"
system PLFILESDD "pl/"
system SCFILESDD "sc/"
system WSFILESDD "ws/"
system BMFILESDD "bm/"
system STVALDEC "2"
system POLASTORD "999999"
table plsupp.m
row
  supplier "S1"
  name "Supplier one"
  address1 "1 High Street"
row
  supplier "S2"
  name "Supplier two"
  currency "EUR"
table scsupp.m
row
  supplier_code "SUB1"
  supp_alpha_code "SUBONE"
  supplier_name "Subcontractor one"
  address "Works yard"
  pl_supplier "S1"
row
  supplier_code "SUB2"
  supp_alpha_code "SUBTWO"
  supplier_name "Subcontractor two"
  pl_supplier "S2"
table poserv.m
row
  service "PAINT"
  description "Painting"
  44 "Painting of parts"
  unit "EACH"
  98 "PNT"
table wswop.m
row
  key "W1        010 "
  366 30.0
row
  key "W1        020 "
  366 30.0
table pohead.m
table podet.m
table bmwoh.m
)";

// Builds one wsscwop row in the company's text form. The first letter of method decides which
// price field is written: "F" gives fixed_price, another letter unit_price, so the other price
// stays unset. The text in more comes last so that it can name a field a second time and replace
// the value above it: with op_date "20/03/26" there, the row no longer counts as one of 02/03/26.
std::string subcontract_operation(const char* key, const char* subcontractor, const char* delivery, const char* method,
                                  double price, const std::string& more = "") {
  std::ostringstream row;
  row << "row\n  op_key \"" << key << "\"\n  subcontractor \"" << subcontractor << "\"\n  po_action \"Y\"\n"
      << "  service \"PAINT\"\n  text \"Coat\"\n  op_date \"02/03/26\"\n  return_date \"09/03/26\"\n"
      << "  delivery_code \"" << delivery << "\"\n  price_method \"" << method << "\"\n"
      << (method[0] == 'F' ? "  fixed_price " : "  unit_price ") << price << "\n"
      << more;
  return row.str();
}

// The line for table wsscwop.m comes after everything else, so the rows in operations belong to
// that table. Text in more stands before it and needs its own table line for rows, or they would
// join bmwoh.m, the last table of kSubcontractCompany. Empty operations leave wsscwop.m there
// without rows.
std::string subcontract_company(const std::string& operations, const std::string& more = "") {
  return std::string(purchase_currencies) + kSubcontractCompany + more + "table wsscwop.m\n" + operations;
}

// Operation 010 and 020 of W1 as above.
std::string subcontract_pair(const char* first_delivery = "S") {
  // Just the delivery code of 010 can be chosen, as it decides whether 020 joins its order: "S"
  // leads to one order with two lines, "R" to two orders with one line each. The two rows also
  // cover both ways of pricing, fixed and by the unit.
  return subcontract_operation("W1        010 ", "SUB1", first_delivery, "F", 250) +
         subcontract_operation("W1        020 ", "SUB1", "R", "U", 2);
}

// Reads a whole table into memory, for checks made after a run. The call to FileRead carries no
// size of Row, so the caller has to name the record type that belongs to the file number; another
// type would be filled with bytes that do not fit its members.
template <typename Row>
std::vector<Row> subcontract_rows(int file) {
  std::vector<Row> rows;
  char key[121] = "";
  Row row{};
  // "F" reads the first row and "N" the one after it, with the same key buffer handed from call to
  // call to keep the place. The loop ends at the first read that returns false, so an empty table
  // gives an empty vector, and a read that fails looks the same as the end.
  for (bool found = FileRead(file, 3, "F", 1, key, 0, &row, 0); found; found = FileRead(file, 3, "N", 1, key, 0, &row, 0))
    rows.push_back(row);
  return rows;
}

// Takes the line's value from bytes 285 to 292 of the record. It is copied with memcpy because 285
// is no multiple of 8, and reading it through a cast double pointer could be a misaligned access.
// A change to the record's layout before that place must move the offset too.
double subcontract_line_value(const podet_rec& line) {
  double value = 0;
  std::memcpy(&value, reinterpret_cast<const char*>(&line) + 285, sizeof value);
  return value;
}

// Returns the text of each spooled print, one string for a file. The directory is walked in no
// defined order, so a test may rely on index 0 only after it has checked that there is exactly
// one.
std::vector<std::string> subcontract_spools() {
  std::vector<std::string> texts;
  // A directory_iterator on a missing directory throws. Returning early lets a run that printed
  // nothing, and so may never have made the directory, count as zero prints.
  if (!std::filesystem::exists(spool_directory())) return texts;
  for (const auto& entry : std::filesystem::directory_iterator(spool_directory())) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

TEST(SubcontractOrders, TwoOperationsOfOneSubcontractorShareTheFirstOnesOrder) {
  fixture::RunCompany company(subcontract_company(subcontract_pair()), "sc_share");
  EXPECT_EQ(sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::works_orders), 1);

  const std::vector<pohead_rec> headers = subcontract_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(std::string(headers[0].order_no, 10), "000001    ") << "999999 is followed by 000001";
  // The header mixes two sources: the code and the alpha code are those of the subcontractor in
  // scsupp.m, while the name in the address is that of S1 in plsupp.m, the supplier its
  // pl_supplier points to.
  EXPECT_EQ(field_text(headers[0].supplier, 8), "SUB1");
  EXPECT_EQ(field_text(headers[0].alpha, 9), "SUBONE");
  EXPECT_EQ(field_text(headers[0].address[0], 33), "Supplier one");
  EXPECT_EQ(field_text(headers[0].status, 1), "N");
  // The field price_date holds 09/03/26, which is the return date of operation 010; its operation
  // date is 02/03/26.
  EXPECT_EQ(field_text(headers[0].price_date, 9), "09/03/26");
  EXPECT_EQ(field_text(headers[0].text, 20), "Coat");
  EXPECT_EQ(field_text(headers[0].mrp_reference, 10), "W/Order");
  // POLASTORD keeps the last number given out, not the next free one, and its value is filled with
  // blanks to 30 characters: 6 digits and 24 blanks.
  EXPECT_EQ(std::string(SysKeyValue("POLASTORD", "00")), "000001" + std::string(24, ' '));

  const std::vector<podet_rec> lines = subcontract_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 2u);
  // Fourteen characters from order_no run on past the number into the line number behind it: ten
  // for "000001" with its blanks, then four for the line, right-aligned as "   1". The other
  // checks of order_no with 14 read the same two fields.
  EXPECT_EQ(std::string(lines[0].order_no, 14), "000001       1");
  EXPECT_EQ(lines[0].line_type, 'M');
  EXPECT_EQ(field_text(lines[0].product, 20), "PAINT");
  EXPECT_EQ(field_text(lines[0].description, 21), "Painting");
  EXPECT_EQ(field_text(lines[0].second_description, 41), "Painting of parts");
  EXPECT_EQ(field_text(lines[0].nl_category, 3), "PNT");
  EXPECT_EQ(double{lines[0].qty_ordered}, 1.0) << "a fixed price orders one";
  EXPECT_EQ(subcontract_line_value(lines[0]), 250.0);
  EXPECT_EQ(std::string(lines[1].order_no, 14), "000001       2");
  // The 30 is field 366 of the wswop.m row with the same 14-character key, "W1        020 ". At 2
  // a unit the line's value below is 30 x 2 = 60, while the fixed price of 010 gives 1 x 250.
  EXPECT_EQ(double{lines[1].qty_ordered}, 30.0) << "a unit price orders the operation's quantity";
  EXPECT_EQ(double{lines[1].unit_price}, 2.0);
  EXPECT_EQ(subcontract_line_value(lines[1]), 60.0);

  const std::vector<wsscwop_rec> operations = subcontract_rows<wsscwop_rec>(wsscwop_file);
  ASSERT_EQ(operations.size(), 2u);
  const char* expected_lines[] = {"   1", "   2"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(operations[i].ordered[0], 'Y');
    EXPECT_EQ(field_text(operations[i].order_number, 11), "000001");
    EXPECT_EQ(std::string(operations[i].order_line, 4), expected_lines[i]);
    EXPECT_EQ(field_text(operations[i].delivery_address[0], 33), "Works yard")
        << "a blank delivery address takes the subcontractor's";
  }
  EXPECT_TRUE(subcontract_spools().empty()) << "mode WO prints nothing";

  // A second run over the same company. Both rows now have ordered 'Y' from the first one, so no
  // order is raised and the podet rows stay at two; without that mark a repeated run would order
  // the same work twice.
  EXPECT_EQ(sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::works_orders), 0) << "ordered ones stay so";
  EXPECT_EQ(subcontract_rows<podet_rec>(podet_file).size(), 2u);
}

// The counterpart of the shared order above, with nothing changed but the delivery code of 010.
// Returned goods ("R") close the order after its line, so 020 takes the next number, 000002, and
// its line numbers start again at 1.
TEST(SubcontractOrders, OnlyADeliveredOnOperationTakesTheNextOneIntoItsOrder) {
  fixture::RunCompany company(subcontract_company(subcontract_pair("R")), "sc_apart");
  EXPECT_EQ(sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::works_orders), 2);
  const std::vector<podet_rec> lines = subcontract_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[0].order_no, 14), "000001       1");
  EXPECT_EQ(std::string(lines[1].order_no, 14), "000002       1");
}

// Operations that are not selected, or fail their check, get no line; the
// ranges select by works order, subcontractor and operation date.
TEST(SubcontractOrders, TheRangesAndTheChecksDecideWhichOperationsAreOrdered) {
  // Of W1 only 010 can be ordered: 020 has no price, 030 is ordered already and 040 names no
  // subcontractor. W2 differs from the rest by its subcontractor and W3 by its date, 20/03/26
  // against 02/03/26, so a bound of 10/03/26 parts W3 from the others.
  const std::string operations =
      subcontract_operation("W1        010 ", "SUB1", "R", "F", 250) +
      subcontract_operation("W1        020 ", "SUB1", "R", "F", 0) +               // no price: logged
      subcontract_operation("W1        030 ", "SUB1", "R", "F", 10, "  ordered \"Y\"\n") +
      subcontract_operation("W1        040 ", "", "R", "F", 10) +                  // no subcontractor
      subcontract_operation("W2        010 ", "SUB2", "R", "F", 10) +
      subcontract_operation("W3        010 ", "SUB1", "R", "F", 10, "  op_date \"20/03/26\"\n");
  // The six bounds stand in the order in which sc_orders_generate takes them, and an empty one
  // leaves its side open. The cases include the bounds themselves: "W2" as the first order and
  // "W2" as the last both keep W2.
  struct range_case {
    const char *first_order, *last_order, *first_sub, *last_sub, *first_date, *last_date;
    std::vector<std::string> ordered;
  };
  const range_case cases[] = {
      {"", "", "", "", "", "", {"W1        010 ", "W2        010 ", "W3        010 "}},
      {"W2", "", "", "", "", "", {"W2        010 ", "W3        010 "}},
      {"", "W2", "", "", "", "", {"W1        010 ", "W2        010 "}},
      {"", "", "SUB2", "", "", "", {"W2        010 "}},
      {"", "", "", "SUB1", "", "", {"W1        010 ", "W3        010 "}},
      {"", "", "", "", "10/03/26", "", {"W3        010 "}},
      {"", "", "", "", "", "10/03/26", {"W1        010 ", "W2        010 "}},
  };
  for (const range_case& c : cases) {
    // The company is made afresh for every case, because a run marks the operations it orders and
    // the next case would then find them taken.
    fixture::RunCompany company(subcontract_company(operations), "sc_ranges");
    sc_orders_generate(c.first_order, c.last_order, c.first_sub, c.last_sub, c.first_date, c.last_date, "", "",
                       sc_mode::works_orders);
    // 030 came into the company with ordered 'Y', so that mark says nothing about this run and the
    // row is kept out of the comparison. The rest are gathered in key order, the order of the
    // expected lists.
    std::vector<std::string> ordered;
    for (const wsscwop_rec& row : subcontract_rows<wsscwop_rec>(wsscwop_file))
      if (row.ordered[0] == 'Y' && std::string(row.key, 14) != "W1        030 ") ordered.emplace_back(row.key, 14);
    EXPECT_EQ(ordered, c.ordered) << c.first_order << "-" << c.last_order << " " << c.first_sub << "-" << c.last_sub
                                  << " " << c.first_date << "-" << c.last_date;
    // The log is looked at for the first case, whose open ranges reach W1's operation 020. The
    // comparison of addresses works because c is a reference into cases; with a copy it would not
    // match.
    if (&c == &cases[0]) {
      const std::string log = fixture::system_log_text();
      EXPECT_NE(log.find("W1         020 Y PAINT"), std::string::npos) << "the unpriced one is logged\n" << log;
    }
  }
}

TEST(SubcontractOrders, ChecksOfAnOperationAndOfAProjectRange) {
  wsscwop_rec operation{};
  // Fills the shared operation from blank each time, so no value of an earlier check is left in
  // it, and returns the answer of sc_op_check: -1 for an operation that may be ordered, 0 for one
  // that may not. The price has to be in the field its method uses: "F" with 0 fixed and 2 a unit
  // gives 0.
  auto set = [&](const char* method, double fixed, double unit, const char* returned, const char* action) {
    operation = wsscwop_rec{};
    std::snprintf(operation.key, sizeof operation.key + 1, "%-14.14s", "W1        010 ");
    std::snprintf(operation.subcontractor, sizeof operation.subcontractor, "%-8.8s", "SUB1");
    std::snprintf(operation.order_action, sizeof operation.order_action, "%s", action);
    std::snprintf(operation.return_date, sizeof operation.return_date, "%-8.8s", returned);
    std::snprintf(operation.price_method, sizeof operation.price_method, "%s", method);
    operation.fixed_price = fixed;
    operation.unit_price = unit;
    return sc_op_check(operation);
  };
  fixture::RunCompany company(subcontract_company(""), "sc_checks");
  EXPECT_EQ(set("F", 250, 0, "09/03/26", "Y"), -1);
  EXPECT_EQ(set("U", 0, 2, "09/03/26", "Y"), -1);
  EXPECT_EQ(set("X", 0, 0, "09/03/26", "Y"), -1) << "another method needs no price";
  EXPECT_EQ(set("F", 0, 2, "09/03/26", "Y"), 0);
  EXPECT_EQ(set("U", 250, 0, "09/03/26", "Y"), 0);
  EXPECT_EQ(set("F", 250, 0, "", "Y"), 0) << "no return date";
  EXPECT_EQ(set("F", 250, 0, "09/03/26", "N"), 0);

  // The answer is -1 for inside and 0 for outside, so it can be used directly as a condition but
  // must not be compared with 1. Each bound is judged alone: "P0" from "P1" with no upper bound is
  // still outside.
  EXPECT_EQ(project_in_range("P2", "P1", "P3"), -1);
  EXPECT_EQ(project_in_range("P1", "P1", "P1"), -1) << "both bounds are included";
  EXPECT_EQ(project_in_range("P4", "P1", "P3"), 0);
  EXPECT_EQ(project_in_range("P0", "P1", ""), 0);
  EXPECT_EQ(project_in_range("ZZ", "", ""), -1) << "blank bounds are open";
}

// An operation another user holds is waited on within the bound, then left
// unordered: no header, no line, no number taken; the next one is raised.
TEST(SubcontractOrders, AnOperationHeldElsewhereIsLeftWhole) {
  // Both operations are "R", so 020 would have an order of its own in any case, and the single
  // order counted below can only be that one.
  fixture::RunCompany company(subcontract_company(subcontract_pair("R")), "sc_held");
  // The row stays held for the whole run, so the wait is certain to run out; a short bound keeps
  // the test quick. The variable belongs to the process and is taken away again afterwards, or
  // later tests would run with the same bound.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int orders = -1;
  fixture::while_row_held_elsewhere(company.file("ws/wsscwop.m"), "W1        010 ", [&] {
    orders = sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::works_orders);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(orders, 1);
  const std::vector<podet_rec> lines = subcontract_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::string(lines[0].order_no, 14), "000001       1") << "the held one took no number";
  // Compares two truths, so it checks both directions: 020 must be marked as ordered and 010 must
  // not be.
  for (const wsscwop_rec& row : subcontract_rows<wsscwop_rec>(wsscwop_file))
    EXPECT_EQ(row.ordered[0] == 'Y', std::string(row.key, 14) == "W1        020 ") << std::string(row.key, 14);
}

// Inside the MRP run's document an operation held past the wait fails it:
// the operations after it are not raised into the failed document, and no
// list shows lines that are rolled back.
TEST(SubcontractOrders, AFailedDocumentRaisesNoFurtherLines) {
  fixture::RunCompany company(subcontract_company(subcontract_pair("R")), "sc_failed_doc");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int orders = -1;
  fixture::while_row_held_elsewhere(company.file("ws/wsscwop.m"), "W1        010 ", [&] {
    // The test opens the transaction itself, in the place of the MRP run, so the generator works
    // inside a document it does not own. An ASSERT that fails here leaves just the lambda; orders
    // then stays -1 and the check for 0 after it fails as well.
    ASSERT_GE(dbi_beginx(), 0);
    orders = sc_orders_generate("W1", "W1", "", "", "", "", "", "", sc_mode::mrp);
    // Asked before dbi_abortx, while the failed transaction is still open. Operation 020 is free,
    // yet the count stays 0; in the test before this one, with no outer transaction, the same free
    // operation did get its order.
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(orders, 0);
  EXPECT_TRUE(subcontract_spools().empty());
  EXPECT_TRUE(subcontract_rows<podet_rec>(podet_file).empty());
}

// A supplier with a currency: the order takes the day's rate ("/" 1.25 for
// EUR) and the prices are divided by it.
TEST(SubcontractOrders, AForeignSupplierGetsItsPricesAtTheDaysRate) {
  fixture::RunCompany company(subcontract_company(subcontract_operation("W1        010 ", "SUB2", "R", "F", 250)),
                              "sc_rate");
  ASSERT_EQ(sc_orders_generate("", "", "", "", "", "", "", "", sc_mode::works_orders), 1);
  const std::vector<pohead_rec> headers = subcontract_rows<pohead_rec>(pohead_file);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(field_text(headers[0].currency, 3), "EUR");
  EXPECT_DOUBLE_EQ(headers[0].exchange_rate, 1.25);
  const std::vector<podet_rec> lines = subcontract_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 1u);
  // The base price keeps the 250 of the operation; the currency price is 250 / 1.25 = 200. With a
  // fixed price the quantity is one, so the line's value is 200 too, in the supplier's currency.
  EXPECT_EQ(double{lines[0].base_price}, 250.0);
  EXPECT_EQ(double{lines[0].currency_price}, 200.0);
  EXPECT_EQ(subcontract_line_value(lines[0]), 200.0);
}

// Mode MR prints both lists: the line raised, and an operation whose service
// does not exist and one without a service code.
TEST(SubcontractOrders, TheMrpModePrintsTheLinesRaisedAndTheOperationsThatFailed) {
  // The two faulty operations have a price and a return date, so they differ from 010 in their
  // service and not in what sc_op_check asks for. Each ends on the list with its own reason, and
  // the count returned is 1.
  const std::string operations = subcontract_operation("W1        010 ", "SUB1", "R", "F", 250) +
                                 subcontract_operation("W1        020 ", "SUB1", "R", "F", 5, "  service \"GONE\"\n") +
                                 subcontract_operation("W1        030 ", "SUB1", "R", "F", 5, "  service \"\"\n");
  fixture::RunCompany company(subcontract_company(operations), "sc_print");
  ASSERT_EQ(sc_orders_generate("W1", "W1", "", "", "", "", "", "", sc_mode::mrp), 1);
  const std::vector<std::string> spools = subcontract_spools();
  // Both lists go into one print, so the line raised and the failed operations are looked for in
  // the same text.
  ASSERT_EQ(spools.size(), 1u);
  const std::string& text = spools[0];
  EXPECT_NE(text.find("W1        010  SUB1"), std::string::npos) << text;
  EXPECT_NE(text.find("000001        1 PAINT"), std::string::npos) << text;
  EXPECT_NE(text.find("The operation's service does not exist"), std::string::npos) << text;
  EXPECT_NE(text.find("The operation has no service code"), std::string::npos) << text;
  EXPECT_EQ(text.find("Operations read"), std::string::npos) << "no counters in mode MR";
}

}  // namespace

namespace {

// Runs the subcontract order program in the suite on the test's company, with the clock set to
// 02/03/26. The program works on the company's own tables, so the test can read the rows it left
// with subcontract_rows afterwards.
fixture::ProgramRun subcontract_program(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "sc:scord", keys,
                            "CYCLOR_NOW='2026-03-02 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

// The program: F9 on open ranges raises the orders and lists them; an end
// date before the start date is refused and nothing is raised.
TEST(SubcontractOrderProgram, RaisesTheOrdersOfTheRangesOnF9) {
  const fixture::RunCompany company(subcontract_company(subcontract_pair()), "scord_run");
  const fixture::ProgramRun run = subcontract_program(company, "<F9>\n<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Raise purchase orders for subcontracted operations"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("F1 Exit   F2 Look up   F9 Raise orders"), std::string::npos);
  const std::vector<podet_rec> lines = subcontract_rows<podet_rec>(podet_file);
  ASSERT_EQ(lines.size(), 2u) << run.capture;
  EXPECT_EQ(std::string(lines[1].order_no, 14), "000001       2");
  const std::vector<std::string> spools = subcontract_spools();
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_NE(spools[0].find("Lines raised    2"), std::string::npos) << spools[0];
}

// Four times ENTER passes the works order and subcontractor ranges to reach the two dates. The
// refusal is no failure of the program: it goes on until F1 and ends with status 0, unlike the
// missing table in the next test, which gives 1.
TEST(SubcontractOrderProgram, AnEndDateBeforeTheStartIsRefused) {
  const fixture::RunCompany company(subcontract_company(subcontract_pair()), "scord_dates");
  const fixture::ProgramRun run =
      subcontract_program(company, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n10/03/26\n01/03/26<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The end date lies before the start date"), std::string::npos) << run.capture;
  EXPECT_TRUE(subcontract_rows<podet_rec>(podet_file).empty());
}

// A company without the works orders' table is told so and the program ends
// failed.
TEST(SubcontractOrderProgram, ATableThatCannotBeOpenedEndsItFailed) {
  const fixture::RunCompany company(subcontract_company(subcontract_pair()), "scord_no_table");
  ASSERT_TRUE(fixture::remove_table(company.file("bm/bmwoh.m")));
  const fixture::ProgramRun run = subcontract_program(company, "<ENTER>\n");
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_NE(run.capture.find("bmwoh.m cannot be opened"), std::string::npos) << run.capture;
}

// Route 01R1's subcontract rows copied to 01R9 keep their operation parts;
// deleting by the route's 22 characters leaves the next route's rows.
constexpr const char* kRouteRowsCompany = R"(
system WSFILESDD "ws/"
table wsscrd.m
row
  route "01R1"
  operation "010"
  suffix " "
  29 "detail"
table wsscrx.m
row
  key "01R1                  0010M001"
  kind "M"
row
  key "01R2                  0010M001"
  kind "C"
)";

// Gives the first width characters of each row in the order of the read, blanks included. The rows
// go into a plain buffer, so no record type is needed, but the buffer must be at least as long as
// the longest record read with it.
std::vector<std::string> subcontract_keys(int file, std::size_t width) {
  std::vector<std::string> keys;
  char key[121] = "";
  char row[1100] = {};
  for (bool found = FileRead(file, 1, "F", 1, key, 0, row, 0); found; found = FileRead(file, 1, "N", 1, key, 0, row, 0))
    keys.emplace_back(row, width);
  return keys;
}

TEST(SubcontractRouteRows, CopiedWithTheRouteAndDeletedByItsKey) {
  fixture::RunCompany company(kRouteRowsCompany, "sc_route_rows");
  ASSERT_TRUE(sc_route_copy("01R1", "01R9"));
  // The 26 characters are the route padded to 22, the operation in 3 and the suffix in 1. The copy
  // adds the row of 01R9 and leaves that of 01R1 as it was; in wsscrx.m below, the row of 01R2 is
  // not copied.
  EXPECT_EQ(subcontract_keys(852, 26),
            (std::vector<std::string>{"01R1                  010 ", "01R9                  010 "}));
  EXPECT_EQ(subcontract_keys(wsscrx_file, 30),
            (std::vector<std::string>{"01R1                  0010M001", "01R2                  0010M001",
                                      "01R9                  0010M001"}));
  ASSERT_TRUE(scrx_delete_route("01R1                  ", 22));
  EXPECT_EQ(subcontract_keys(wsscrx_file, 30),
            (std::vector<std::string>{"01R2                  0010M001", "01R9                  0010M001"}));
  EXPECT_TRUE(scrx_delete("01R7                  0010M001")) << "a missing row is no failure";
  ASSERT_TRUE(scrx_delete("01R9                  0010M001"));
  EXPECT_EQ(subcontract_keys(wsscrx_file, 30), (std::vector<std::string>{"01R2                  0010M001"}));
}

}  // namespace

namespace {

// Route 01R1's operation 010 has outwork details (subcontractor SUB1, its
// dispatch after 2 days, its return 3 days after that); 020 has none.
constexpr const char* kOutworkCompany = R"(
system WSFILESDD "ws/"
system SCOPDATE "1"
table wsscrd.m
row
  route "01R1"
  operation "010"
  suffix " "
  30 "SUB1"
  40 "Y"
  60 "PAINT"
  94 "S"
  96 "Works yard"
  954 "F"
  956 250.0
  980 2.0
  988 3.0
table wsscwop.m
)";

// Builds the 26-character key of a route operation: "01R1" padded to 22, the three characters of
// the operation and a blank suffix. That is the form of the wsscrd.m key, by which the details are
// found.
std::string outwork_route_line(const char* operation) {
  char key[32];
  std::snprintf(key, sizeof key, "%-22.22s%s ", "01R1", operation);
  return key;
}

TEST(SubcontractOutwork, AWorksOrderOperationTakesItsRouteOperationsDetails) {
  struct date_case {
    const char* scopdate;
    const char* dispatch;
    const char* returned;
  };
  // SCOPDATE "1" counts back from the date required: return on 09/03/26, dispatch 3 days earlier
  // on 06/03/26. "0" counts forward from the header's other date, 02/03/26: dispatch after 2 days
  // on 04/03/26, return 3 days later on 07/03/26. These are calendar days, as 07/03/26 is a
  // Saturday. "2" leaves both dates blank.
  const date_case cases[] = {{"1", "06/03/26", "09/03/26"}, {"0", "04/03/26", "07/03/26"}, {"2", "", ""}};
  for (const date_case& c : cases) {
    std::string text = kOutworkCompany;
    text.replace(text.find("SCOPDATE \"1\""), 12, std::string("SCOPDATE \"") + c.scopdate + "\"");
    fixture::RunCompany company(text, "sc_outwork");
    bmwoh_rec header{};
    // Bytes 230 to 237 of the header hold the date that SCOPDATE "0" counts from. Both dates are
    // copied as 8 characters without an ending null, the way the fixed-width fields are read back.
    std::memcpy(reinterpret_cast<char*>(&header) + 230, "02/03/26", 8);
    std::memcpy(header.date_required, "09/03/26", 8);
    ASSERT_TRUE(wo_outwork_write(outwork_route_line("010").c_str(), "W1        010 ", header));
    const std::vector<wsscwop_rec> rows = subcontract_rows<wsscwop_rec>(wsscwop_file);
    ASSERT_EQ(rows.size(), 1u);
    const wsscwop_rec& row = rows[0];
    EXPECT_EQ(std::string(row.key, 14), "W1        010 ");
    EXPECT_EQ(field_text(row.subcontractor, 8), "SUB1");
    EXPECT_EQ(row.order_action[0], 'Y');
    EXPECT_EQ(field_text(row.service, 21), "PAINT");
    EXPECT_EQ(row.delivery_code[0], 'S');
    EXPECT_EQ(field_text(row.delivery_address[0], 33), "Works yard");
    EXPECT_EQ(row.price_method[0], 'F');
    EXPECT_EQ(double{row.fixed_price}, 250.0);
    EXPECT_EQ(field_text(row.operation_date, 8), c.dispatch) << "SCOPDATE " << c.scopdate;
    EXPECT_EQ(field_text(row.return_date, 8), c.returned) << "SCOPDATE " << c.scopdate;
  }
}

// A route operation without details is no failure: the row is still written under its key, with a
// blank subcontractor and without the order action 'Y'.
TEST(SubcontractOutwork, ARouteOperationWithoutDetailsGivesAnEmptyRow) {
  fixture::RunCompany company(kOutworkCompany, "sc_outwork_none");
  *Get_bkgflag() = -1;
  // The result is kept in a variable so that the flag can be set back to 0 before the ASSERT,
  // which would leave the test on a failure and let the flag reach the tests after it.
  const bool written = wo_outwork_write(outwork_route_line("020").c_str(), "W1        020 ", bmwoh_rec{});
  *Get_bkgflag() = 0;
  ASSERT_TRUE(written);
  const std::vector<wsscwop_rec> rows = subcontract_rows<wsscwop_rec>(wsscwop_file);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::string(rows[0].key, 14), "W1        020 ");
  EXPECT_TRUE(blank(rows[0].subcontractor, 8));
  EXPECT_NE(rows[0].order_action[0], 'Y') << "nothing to order";
}

// Inside the works order's transaction the missing details are told once
// it has ended, not while its rows are held.
TEST(SubcontractOutwork, MissingDetailsAreToldAfterTheTransaction) {
  fixture::RunCompany company(kOutworkCompany, "sc_outwork_told_after", std::vector<std::string>{}, "<ENTER>\n");
  ASSERT_EQ(dbi_beginx(), 0);
  const bool written = wo_outwork_write(outwork_route_line("020").c_str(), "W1        020 ", bmwoh_rec{});
  // The capture is taken as a copy before the commit, so the text shown up to then can be told
  // from what comes after. The commit stands before the ASSERT on written, so a failed write does
  // not leave the transaction open.
  const std::string inside = company.capture();
  ASSERT_EQ(dbi_commitx(), 0);
  ASSERT_TRUE(written);
  EXPECT_EQ(inside.find("has no outwork details"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("has no outwork details"), std::string::npos) << company.capture();
}

}  // namespace

namespace {

// Works orders W1 (alpha ALPHA1, product 01WIDGET) and W2 (ALPHA2, 02WIDGET).
constexpr const char* kWorksOrderBrowseCompany = R"(
system BMFILESDD "bm/"
table bmwoh.m
row
  order_number "W1"
  warehouse "01"
  product "WIDGET"
  alpha_code "ALPHA1"
  customer "C1"
  description "First order"
row
  order_number "W2"
  warehouse "02"
  product "WIDGET"
  alpha_code "ALPHA2"
  customer "C2"
  description "Second order"
)";

// The choice of order: four ways, three in the legend mode; a chosen
// header gives its number; leaving the choice changes nothing.
TEST(WorksOrderBrowse, ChoosesAWorksOrderInTheOrderPicked) {
  // The first two lines of the script serve the first call: the second way of ordering, then the
  // second header in it. The F1 lines are for the second call, which is left without a choice.
  const fixture::RunCompany company(kWorksOrderBrowseCompany, "wo_browse", {},
                                    "<DOWN><ENTER>\n<DOWN><F9>\n<F1>\n<F1>\n");
  const int handle = FileHandle(bmwoh_file, 1);
  char key[11] = "";
  bmwoh_rec header{};
  EXPECT_EQ(works_order_browse(0, handle, key, &header, nullptr, 2, 2), fkey::accept);
  EXPECT_EQ(trimmed_right(key), "W2") << "by alpha code, the second row";
  EXPECT_EQ(field_text(header.description, 40), "Second order");
  setenv("CYCLOR_LEGEND", "1", 1);
  EXPECT_NE(works_order_browse(0, handle, key, &header, nullptr, 2, 2), fkey::accept);
  unsetenv("CYCLOR_LEGEND");
  EXPECT_EQ(trimmed_right(key), "W2");
  const std::string capture = company.capture();
  // The last "By works order" in the capture belongs to the choice offered by the second call.
  // Searching from there keeps the "By customer" of the first call out of the check.
  const std::size_t second_list = capture.rfind("By works order");
  ASSERT_NE(second_list, std::string::npos) << capture;
  EXPECT_NE(capture.find("By customer"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("By customer", second_list), std::string::npos) << "no customer in the legend mode";
}

}  // namespace

namespace {

// F2 on a subcontractor field: by alpha code, the chosen subcontractor's
// code goes into the field, and F9 raises only its operations.
TEST(SubcontractOrderProgram, TheSubcontractorLookUpFillsTheField) {
  // Two times ENTER reaches the first subcontractor field, where F2 opens the look up. By alpha
  // code SUBONE comes before SUBTWO, so DOWN stops on SUB2. The code fills the lower bound of the
  // range and the upper one stays open, which leaves out SUB1 and its operation 010.
  const std::string operations = subcontract_operation("W1        010 ", "SUB1", "R", "F", 250) +
                                 subcontract_operation("W1        020 ", "SUB2", "R", "F", 5);
  const fixture::RunCompany company(subcontract_company(operations), "scord_look_up");
  const fixture::ProgramRun run =
      subcontract_program(company, "<ENTER>\n<ENTER>\n<F2>\n<DOWN><ENTER>\n<DOWN><F9>\n<F9>\n<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Subcontractors by alpha code"), std::string::npos) << run.capture;
  std::vector<std::string> ordered;
  for (const wsscwop_rec& row : subcontract_rows<wsscwop_rec>(wsscwop_file))
    if (row.ordered[0] == 'Y') ordered.emplace_back(row.key, 14);
  EXPECT_EQ(ordered, std::vector<std::string>{"W1        020 "}) << "from SUB2 on\n" << run.capture;
}

}  // namespace
