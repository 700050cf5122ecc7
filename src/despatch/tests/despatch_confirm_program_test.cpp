// The despatch-confirmation program run from keystroke scripts: the orders
// the screen refuses or takes, the header it shows, and the named-order and
// start-up refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"
#include "tools/key_blanks.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string order_row(const char* number, const char* status, const char* hold) {
  return std::string("row\n  0 \"") + number + "\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n  66 \"1 High St\"\n" +
         "  100 \"Newtown\"\n  134 \"Shire\"\n  168 \"England\"\n  338 \"" + status + "\"\n  340 \"" + hold +
         "\"\n  747 \"N\"\n";
}

const std::string orders = "table ophead.m\n" + order_row("0000000100", "5", "") +
                           order_row("0000000200", "6", "H") + order_row("0000000300", "6", "") +
                           "table slcust.m\nrow\n  0 \"C1\"\n  10 \"ACME\"\n";

// Order 100 on legal paper with one line of 10 of P1, all of it allocated,
// the line's further fields as given; with the order's legal-paper records
// unless told otherwise.
std::string legal_paper_order(const std::string& line_fields = "", bool with_records = true) {
  return despatch_fixture::legal_paper_settings + orders +
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n" +
         "table opdet.m\nrow\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n" +
         "  202 10.0\n  210 10.0\n  507 10.0\n  515 10.0\n" + line_fields +
         (with_records ? "table opheadl.m\nrow\n  0 \"0000000100\"\ntable opdetl.m\nrow\n  0 \"0000000100   1\"\n"
                       : "table opheadl.m\ntable opdetl.m\n");
}

fixture::ProgramRun run_despatch(const DespatchCompany& company, const std::string& argument,
                                 const std::string& keys, const std::string& environment = "") {
  return fixture::run_suite(company.path(), "op:despatch_confirm" + (argument.empty() ? "" : " '" + argument + "'"),
                            keys,
                            "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' " + environment);
}

// The program run while this process holds line 1 of order 100 locked (or
// the row of the key in the table given).
fixture::ProgramRun run_with_line_held(const DespatchCompany& company, const std::string& argument,
                                       const std::string& keys, const char* table = "op/opdet.m",
                                       std::string key = "0000000100   1", const std::string& environment = "") {
  const int handle = dbi_open(company.file(table).c_str(), 1, 0, 0);
  EXPECT_EQ(dbi_read(handle, readmode::exact, key.data(), 1, lockflag::lock, nullptr, 0), 0) << table;
  fixture::ProgramRun run = run_despatch(company, argument, keys, environment);
  dbi_close(handle, 0);
  return run;
}

// The text of the screen after the wait whose heading is the numbered one.
std::string screen_of_wait(const std::string& capture, int wait) {
  const std::string heading = "--- wait " + std::to_string(wait) + ":";
  const std::size_t from = capture.find(heading);
  if (from == std::string::npos) return "";
  return capture.substr(from, capture.find("--- ", from + heading.size()) - from);
}

std::vector<ophead_rec> headers(const DespatchCompany& company) {
  return fixture::rows_of<ophead_rec>(company.file("op/ophead.m"));
}

TEST(DespatchConfirmProgram, TypedOrdersRefusedIgnoredAndShown) {
  DespatchCompany company(orders, "desp_prog_typed");
  const std::vector<ophead_rec> before = headers(company);
  const fixture::ProgramRun run = run_despatch(company, "",
                                               "0000000100<F9>\n<ENTER>\n0000000200<F9>\n<ENTER>\n"
                                               "CN00000001<F9>\n0000000300<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(screen_of_wait(run.capture, 2).find("No despatch note has been sent"), std::string::npos)
      << run.capture;
  EXPECT_NE(screen_of_wait(run.capture, 4).find("The order is held: it cannot be despatched"), std::string::npos);
  // "CN..." is not read: the order number is asked again.
  EXPECT_NE(screen_of_wait(run.capture, 6).find("Order number"), std::string::npos);
  const std::string header = screen_of_wait(run.capture, 7);
  EXPECT_NE(header.find("0000000300"), std::string::npos) << header;
  EXPECT_NE(header.find("Despatch note sent"), std::string::npos) << header;
  EXPECT_EQ(header.find("Order held"), std::string::npos) << header;
  for (const char* line : {"Acme Ltd", "1 High St", "Newtown", "Shire", "England"})
    EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
  EXPECT_NE(header.find("F7 Despatch by line"), std::string::npos) << header;
  // F1 on the header asks for the order number again.
  EXPECT_NE(screen_of_wait(run.capture, 8).find("Order number"), std::string::npos) << run.capture;
  const std::vector<ophead_rec> after = headers(company);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[i]), sizeof after[i]),
              std::string(reinterpret_cast<const char*>(&before[i]), sizeof before[i]));
}

TEST(DespatchConfirmProgram, NamedOrderWithTheScreen) {
  const struct {
    const char* argument;
    const char* keys;
    int status;  // the run's result as its exit status
    const char* shown;
  } cases[] = {
      // Mode "I" takes status "5"; F1 abandons with 0.
      {"I,0000000100,", "<F1>\n", 0, "Awaiting despatch"},
      // Only F6 is offered in mode "I"; the order despatched, the run is done.
      {"I,0000000300,", "<F6>\n", 0, "F6 Despatch the whole order"},
      {"I,0000000200,", "<ENTER>\n", 0, "status does not allow despatch"},
      {"I,CN00000001,", "", 0, nullptr},
      {"I,0000000999,", "<ENTER>\n", 0, "Order 0000000999 is not on file"},
  };
  for (const auto& c : cases) {
    DespatchCompany company(orders, "desp_prog_named");
    const fixture::ProgramRun run = run_despatch(company, c.argument, c.keys);
    EXPECT_EQ(run.status, c.status) << c.argument << run.output << run.capture;
    if (c.shown) {
      EXPECT_NE(run.capture.find(c.shown), std::string::npos) << c.argument << run.capture;
    }
    EXPECT_EQ(run.capture.find("F7 Despatch by line"), std::string::npos) << c.argument;
  }
}

// Mode "I" reads the order with its extension tables: the whole-order
// despatch writes the header back with its postcode as it was.
TEST(DespatchConfirmProgram, NamedOrderKeepsTheHeadersExtension) {
  DespatchCompany company(orders + "table ophdrpc.m\n", "desp_prog_named_ext", {"DA0820"});
  {
    char key[121] = "0000000300";
    ophead_rec header{};
    ophead_xstruct header_ext{};
    FXSelect(ophead_file, -1);
    ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &header_ext, 0, 0, sizeof header_ext));
    std::snprintf(header_ext.postcode, sizeof header_ext.postcode, "AB1 2CD");
    FXSelect(ophead_file, -1);
    ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &header_ext, key, 0, sizeof header_ext));
    FileCloseAll();
  }
  const fixture::ProgramRun run = run_despatch(company, "I,0000000300,", "<F6>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  char row[46] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophdrpc.m"), "0000000300", row, sizeof row));
  EXPECT_NE(std::string(row, sizeof row).find("AB1 2CD"), std::string::npos);
}

TEST(DespatchConfirmProgram, WholeOrderRunReadsItsOrder) {
  DespatchCompany company(orders, "desp_prog_whole");
  const fixture::ProgramRun taken = run_despatch(company, "N,0000000100,", "");
  EXPECT_EQ(taken.status, 0) << taken.output << taken.capture;
  const fixture::ProgramRun refused = run_despatch(company, "N,0000000200,", "<ENTER>\n");
  EXPECT_EQ(refused.status, 4) << refused.output << refused.capture;
  EXPECT_NE(refused.capture.find("Order held"), std::string::npos) << refused.capture;
}

TEST(DespatchConfirmProgram, SellUnitsWithProductConversionsEndTheRun) {
  DespatchCompany company("system OPMULTUNIT \"SELL\"\nsystem STPRODCONV \"YES\"\n" + orders, "desp_prog_conv");
  const std::vector<ophead_rec> before = headers(company);
  const fixture::ProgramRun run = run_despatch(company, "N,0000000300,", "<ENTER>\n");
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Product conversions"), std::string::npos) << run.capture;
  const std::vector<ophead_rec> after = headers(company);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[2]), sizeof after[2]),
            std::string(reinterpret_cast<const char*>(&before[2]), sizeof before[2]));
}

// Mode "N" despatches its order whole in one document: a line that cannot be
// written rolls the order back, the stock already issued for it included,
// and the run's status says so; the next run despatches it.
TEST(DespatchConfirmProgram, WholeOrderLineThatCannotBeWrittenRollsTheOrderBack) {
  const std::string rows = orders + "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n" +
                           "table opdet.m\nrow\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n" +
                           "  202 10.0\n  210 10.0\n  507 10.0\n  515 10.0\n";
  DespatchCompany company(rows, "desp_prog_rewrite");
  const fixture::ProgramRun refused = run_with_line_held(company, "N,0000000100,", "<ENTER>\n");
  EXPECT_EQ(refused.status, 4) << refused.output << refused.capture;
  EXPECT_NE(refused.capture.find("Order 0000000100 was not despatched"), std::string::npos) << refused.capture;
  EXPECT_NE(refused.capture.find("Order line 0000000100   1 cannot be written (status -8)"), std::string::npos)
      << refused.capture;
  std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 1u);
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 20);
  EXPECT_DOUBLE_EQ(stock[0].allocated_qty, 10);
  EXPECT_EQ(headers(company)[0].status[0], '5');
  const fixture::ProgramRun taken = run_despatch(company, "N,0000000100,", "");
  EXPECT_EQ(taken.status, 0) << taken.output << taken.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 10);
  stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 10);
}

// With legal paper the header's legal-paper record is held with the order
// and the line's is rewritten with it. A line record another user holds
// past the bound rolls the order back whole, its stock with it, and the run
// says why; a header record another user holds is the order held: it is
// waited on until the operator gives up (F1), and nothing is despatched.
TEST(DespatchConfirmProgram, LegalPaperRecordNotWrittenRollsTheOrderBack) {
  const struct {
    const char* table;
    const char* key;
    const char* keys;
    int status;
    std::vector<const char*> messages;
  } cases[] = {
      {"op/opdetl.m", "0000000100   1", "<ENTER>\n", 4,
       {"Order 0000000100 was not despatched", "row of opdetl.m held by another user for too long"}},
      {"op/opheadl.m", "0000000100", "<F1>\n<ENTER>\n", 4, {"Order 0000000100 is in use by another user"}},
  };
  for (const auto& c : cases) {
    const std::string rows = legal_paper_order();
    DespatchCompany company(rows, "desp_prog_lp");
    const fixture::ProgramRun refused =
        run_with_line_held(company, "N,0000000100,", c.keys, c.table, c.key, "CYCLOR_LOCKWAIT=0.2");
    EXPECT_EQ(refused.status, c.status) << c.table << refused.output << refused.capture;
    for (const char* message : c.messages)
      EXPECT_NE(refused.capture.find(message), std::string::npos) << message << refused.capture;
    const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 20) << c.table;
    EXPECT_DOUBLE_EQ(stock[0].allocated_qty, 10) << c.table;
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0) << c.table;
    EXPECT_EQ(headers(company)[0].status[0], '5') << c.table;
  }
}

// An order kept before legal paper was taken on has no legal-paper records:
// there is nothing of them to rewrite, and the order is despatched.
TEST(DespatchConfirmProgram, AnOrderWithoutLegalPaperRecordsIsDespatched) {
  const std::string rows = legal_paper_order("", false);
  DespatchCompany company(rows, "desp_prog_no_lp_rows");
  const fixture::ProgramRun run = run_despatch(company, "N,0000000100,", "<ENTER>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 10);
  EXPECT_TRUE(fixture::rows_of<opheadl_rec>(company.file("op/opheadl.m")).empty());
}

// A row another user holds refuses the whole order, named or in a bulk
// list: a stock row held past the run's bound rolls back the line issued
// before it; a header held until the operator gives up (F1) is not taken.
// A bulk run goes on with its next order (400, despatched), and the run's
// status says an order was refused.
TEST(DespatchConfirmProgram, HeldRowRefusesTheWholeOrder) {
  const std::string rows =
      "table ophead.m\n" + order_row("0000000300", "6", "") + order_row("0000000400", "6", "") +
      "table slcust.m\nrow\n  0 \"C1\"\n  10 \"ACME\"\n"
      "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 13.0\n"
      "row\n  0 \"01\"\n  2 \"P2\"\n  602 \"N\"\n  618 20.0\n  626 6.0\ntable opdet.m\n"
      "row\n  0 \"0000000300   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 4.0\n  210 4.0\n  507 4.0\n"
      "  515 4.0\n"
      "row\n  0 \"0000000300   2\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P2\"\n  202 6.0\n  210 6.0\n  507 6.0\n"
      "  515 6.0\n"
      "row\n  0 \"0000000400   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 3.0\n  210 3.0\n  507 3.0\n"
      "  515 3.0\n";
  const struct {
    const char* argument;
    const char* keys;
    const char* table;  // the row this process holds through the run
    const char* key;
    const char* told;   // what the run says of order 300
  } cases[] = {
      {"N,0000000300,", "<ENTER>\n", "st/stock.m", "01P2                  ",
       "Stock 01 P2 held by another user"},
      {"B,,", "0000000300<F9>\n<F9>\n0000000400<F9>\n<F9>\n<F1>\n<F9>\n<ENTER>\n<F1>\n", "st/stock.m",
       "01P2                  ",
       "Stock 01 P2 held by another user"},
      {"N,0000000300,", "<F1>\n", "op/ophead.m", "0000000300", "in use by another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.table);
    DespatchCompany company(rows, "desp_prog_row_held");
    const int handle = dbi_open(company.file(c.table).c_str(), 1, 0, 0);
    char key[32];
    std::snprintf(key, sizeof key, "%s", c.key);
    ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0);
    const fixture::ProgramRun run = fixture::run_suite(
        company.path(), std::string("op:despatch_confirm '") + c.argument + "'", c.keys,
        "CYCLOR_LOCKWAIT=0.2 CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    dbi_close(handle, 0);
    EXPECT_EQ(run.status, 4) << run.output << run.capture;
    EXPECT_NE(run.capture.find(c.told), std::string::npos) << run.capture;
    const bool bulk = c.argument[0] == 'B';
    if (std::string(c.table) == "st/stock.m") {
      EXPECT_NE(run.capture.find("Order 0000000300 was not despatched"), std::string::npos) << run.capture;
    }
    for (const stock_rec& row : fixture::rows_of<stock_rec>(company.file("st/stock.m")))
      EXPECT_DOUBLE_EQ(row.qty_in_stock, bulk && field_text(row.product, 2) == "P1" ? 17 : 20) << row.product;
    for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
      EXPECT_DOUBLE_EQ(line.qty_despatched, bulk && line.order_no[7] == '4' ? 3 : 0) << std::string(line.order_no, 14);
    const std::vector<ophead_rec> after = headers(company);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].status[0], '6');
    EXPECT_EQ(after[1].status[0], bulk ? '7' : '6');
  }
}

// Order 100 (status "6"): line 1 allocated 10 of 10, line 2 nothing of 5.
std::string part_despatch_rows() {
  return "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n"
         "table slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n"
         "row\n  0 \"01\"\n  2 \"P2\"\n  602 \"N\"\n"
         "table opdet.m\n"
         "row\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 10.0\n  210 10.0\n"
         "  234 10.0\n  507 10.0\n  515 10.0\n  539 10.0\n"
         "row\n  0 \"0000000100   2\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P2\"\n  202 5.0\n  507 5.0\n"
         "  234 10.0\n  539 10.0\n";
}

// F6 on the header despatches the order whole; at the completion prompt F3
// closes it at what went, F8 leaves it open.
TEST(DespatchConfirmProgram, WholeOrderThenNoBackOrderOrLeftOpen) {
  const struct {
    const char* choice;
    std::size_t lines;
    char status;
  } cases[] = {{"<F3>", 1, '7'}, {"<F8>", 2, '6'}};
  for (const auto& c : cases) {
    DespatchCompany company(part_despatch_rows(), "desp_prog_complete");
    const fixture::ProgramRun run =
        run_despatch(company, "", std::string("0000000100<F9>\n<F6>\n") + c.choice + "\n<F1>\n");
    ASSERT_EQ(run.status, 0) << c.choice << run.output << run.capture;
    EXPECT_NE(run.capture.find("F3 Close the order without a back order"), std::string::npos) << run.capture;
    EXPECT_NE(run.capture.find("F6 Back order the rest, F8 Leave the order open"), std::string::npos);
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), c.lines) << c.choice;
    EXPECT_EQ(lines[0].order_line_status[0], 'D');
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 10);
    if (c.lines == 2) {
      EXPECT_EQ(lines[1].order_line_status[0], 'D');
      EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 0);
    }
    ophead_rec header{};
    ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
    EXPECT_EQ(header.status[0], c.status) << c.choice;
    EXPECT_FALSE(despatch_fixture::row_locked_elsewhere(company.file("op/ophead.m"), "0000000100", sizeof header));
  }
}

// Line 1 despatched 6 of its 10 allocated, then F6 at the completion
// prompt: the order ends despatched, a back order holds the 4 still to go.
TEST(DespatchConfirmProgram, LineByLineThenBackOrder) {
  DespatchCompany company("system OPLASTORD \"0000000500\"\n" + part_despatch_rows(), "desp_prog_back_order");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F7>\n6<F9>\n0<F9>\n<F6>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Back order 000501 created"), std::string::npos) << run.capture;
  ASSERT_EQ(headers(company).size(), 2u) << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7') << run.capture;
  std::vector<opdet_rec> back_ordered;
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
    if (std::string(line.order_no, 10) != "0000000100") back_ordered.push_back(line);
  ASSERT_EQ(back_ordered.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(back_ordered[0].product, 2), "P1");
  EXPECT_DOUBLE_EQ(back_ordered[0].qty_ordered, 4);
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
}

// An order whose ship note is wanted ("Y") is offered it after the
// despatch: F10 prints it in the department's series, F1 goes on.
TEST(DespatchConfirmProgram, ShipNoteOfferedAfterTheDespatch) {
  std::string rows = part_despatch_rows();
  const std::string no_ship_note = "  747 \"N\"\n";
  rows.replace(rows.find(no_ship_note), no_ship_note.size(), "  747 \"Y\"\n  973 \"01\"\n");
  DespatchCompany company(
      "system LASTSHNO01 \"0000000000\"\nsystem LASTSHFM01 \"0000000119\"\ntable stshist.m\n" + rows,
      "desp_prog_ship_note");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F6>\n<F3>\n<F10>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F10 Print ship note"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("F10 Reprint ship note"), std::string::npos) << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_STREQ(header.shipno, "0000000001") << run.capture;
  EXPECT_STREQ(header.ship_flag, "P");
}

// With lots in use the header's F6 takes an order only with its lots, or
// when the operator accepts it without them; refused, the header is edited
// on and nothing is despatched.
TEST(DespatchConfirmProgram, AnOrderWithoutLotsGoesOnlyAsTheOperatorAccepts) {
  const struct {
    const char* lots;
    const char* keys;
    bool asked;
    char status;
  } cases[] = {
      {"", "0000000100<F9>\n<F6>\n<F1>\n<F1>\n<F1>\n", true, '6'},
      {"", "0000000100<F9>\n<F6>\n<F9>\n<F1>\n", true, '7'},
      {"row\n  0 \"0000000100   1001\"\n  18 \"L1\"\n  42 10.0\n", "0000000100<F9>\n<F6>\n<F1>\n", false, '7'},
  };
  for (const auto& c : cases) {
    DespatchCompany company(std::string("table ophdlot.m\ntable stockex.m\ntable oplott.m\n") + c.lots +
                                "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n"
                                "table slcust.m\nrow\n  0 \"C1\"\n"
                                "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 10.0\n"
                                "table opdet.m\nrow\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n"
                                "  202 10.0\n  210 10.0\n  507 10.0\n  515 10.0\n",
                            "desp_prog_lots", {"DA0740"});
    const fixture::ProgramRun run = run_despatch(company, "", c.keys);
    ASSERT_EQ(run.status, 0) << c.keys << run.output << run.capture;
    EXPECT_EQ(run.capture.find("The lots are incomplete or missing") != std::string::npos, c.asked)
        << c.keys << run.capture;
    ophead_rec header{};
    ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
    EXPECT_EQ(header.status[0], c.status) << c.keys << run.capture;
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, c.status == '7' ? 10 : 0) << c.keys;
  }
}

// A ship note the header refuses takes the cursor back to its field: the
// next letter typed goes there.
TEST(DespatchConfirmProgram, RefusedShipNoteIsTypedAgainAtItsField) {
  std::string rows = part_despatch_rows();
  const std::string no_ship_note = "  747 \"N\"\n";
  rows.replace(rows.find(no_ship_note), no_ship_note.size(), "  747 \"X\"\n");
  DespatchCompany company(rows, "desp_prog_ship_note_refused");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F6>\n<ENTER>\nN<F6>\n<F3>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The ship note must be Y or N"), std::string::npos) << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_STREQ(header.ship_flag, "N") << run.capture;
  EXPECT_EQ(header.status[0], '7') << run.capture;
}

// Mode "N" without back orders of despatches: the order is closed at what
// went and ends despatched.
TEST(DespatchConfirmProgram, NamedOrderClosedWithoutBackOrder) {
  DespatchCompany company(part_despatch_rows(), "desp_prog_named_close");
  const fixture::ProgramRun run = run_despatch(company, "N,0000000100,", "");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
}


// An order line "P" of order 100 for the line entry.
std::string entry_line(int number, const char* product, double ordered, double allocated) {
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  const std::string o = std::to_string(ordered), a = std::to_string(allocated);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"" + product + "\"\n  202 " + o +
         "\n  210 " + a + "\n  234 10.0\n  250 " + std::to_string(10 * ordered) + "\n  507 " + o + "\n  515 " + a +
         "\n  539 10.0\n";
}

std::string entry_order(double discount, const std::string& lines) {
  return "system OPINDEMAND \"NOUPDATE\"\ntable ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"6\"\n  374 " +
         std::to_string(discount) +
         "\n  747 \"N\"\ntable slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 30.0\n  626 12.0\n"
         "row\n  0 \"01\"\n  2 \"P2\"\n  602 \"N\"\n  618 30.0\n  626 8.0\n"
         "table opdet.m\n" + lines;
}

// F7 on the header: each line asked for its despatched quantity; what is
// typed is issued and the rest of the order closed at the completion.
TEST(DespatchConfirmProgram, LineByLineThenNoBackOrder) {
  DespatchCompany company(entry_order(10, entry_line(1, "P1", 12, 12) + entry_line(2, "P2", 8, 8)),
                          "desp_prog_by_line");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F7>\n12<F9>\n0<F9>\n<F3>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F6 Skip page, F7 Skip line"), std::string::npos) << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u) << run.capture;
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 12);
  EXPECT_DOUBLE_EQ(lines[0].unit_qty_despatched, 12);
  EXPECT_DOUBLE_EQ(lines[0].value, 120);
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
  // 10 on 200 ordered; 120 went.
  EXPECT_DOUBLE_EQ(header.order_discount, 6);
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 18);
  EXPECT_DOUBLE_EQ(stock[1].allocated_qty, 0);
  EXPECT_FALSE(despatch_fixture::row_locked_elsewhere(company.file("op/ophead.m"), "0000000100", sizeof header));
}


// Nothing despatched line by line: the operator is still asked what becomes
// of the order; F8 leaves it open as it was and says so.
TEST(DespatchConfirmProgram, LineByLineNothingDespatchedAsksAndLeavesOpen) {
  DespatchCompany company(entry_order(10, entry_line(1, "P1", 12, 12) + entry_line(2, "P2", 8, 8)),
                          "desp_prog_nothing");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F7>\n0<F9>\n0<F9>\n<F8>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F6 Back order the rest, F8 Leave the order open"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Nothing was despatched: the order stays open"), std::string::npos) << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u);
  for (const opdet_rec& line : lines) EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
  EXPECT_EQ(headers(company)[0].status[0], '6');
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 30);
  EXPECT_DOUBLE_EQ(stock[0].allocated_qty, 12);
}

// Quantities the line entry refuses leave the line as it was; F1 leaves the
// entry with nothing despatched, and F8 leaves the order open.
TEST(DespatchConfirmProgram, LineQuantitiesRefused) {
  const std::string plain = entry_line(1, "P1", 12, 12);
  // Serial numbered, 3 order units make 2.5 stock units.
  const std::string serial = "row\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  150 \"S\"\n"
                             "  202 2.5\n  210 2.5\n  234 10.0\n  441 \"*\"\n  467 0.8333333333\n  507 3.0\n"
                             "  515 3.0\n  539 10.0\n";
  const struct {
    const char* typed;
    const std::string* line;
    const char* refusal;
  } cases[] = {
      {"13", &plain, "The quantity is more than was ordered"},
      {"-1", &plain, "The quantity is not valid"},
      {"3", &serial, "A serial-numbered line must despatch a whole number of stock units"},
  };
  for (const auto& c : cases) {
    DespatchCompany company(entry_order(0, *c.line), "desp_prog_refused");
    const fixture::ProgramRun run = run_despatch(
        company, "", std::string("0000000100<F9>\n<F7>\n") + c.typed + "<F9>\n<ENTER>\n<F1>\n<F8>\n<ENTER>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << c.typed << run.output << run.capture;
    EXPECT_NE(run.capture.find(c.refusal), std::string::npos) << c.typed << run.capture;
    // A line in another unit than its stock unit may be typed in that unit.
    EXPECT_EQ(run.capture.find("F4 Other unit") != std::string::npos, c.line == &serial) << c.typed;
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].order_line_status[0], '\0') << c.typed;
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0) << c.typed;
  }
}

// F6 passes over the rest of a page, F7 one line; F7 on the order's last
// line goes round to the first page.
TEST(DespatchConfirmProgram, LineEntrySkipsPagesAndLinesAndGoesRound) {
  std::string lines;
  for (int number = 1; number <= 10; ++number) lines += entry_line(number, "P1", 1, 1);
  DespatchCompany company(entry_order(0, lines), "desp_prog_pages");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F7>\n<F6>\n<F7>\n<F7>\n1<F9>\n<F1>\n<F8>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Page 2 of 2"), std::string::npos) << run.capture;
  const std::vector<opdet_rec> stored = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(stored.size(), 10u);
  EXPECT_EQ(stored[0].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(stored[0].qty_despatched, 1);
  for (std::size_t i = 1; i < stored.size(); ++i) EXPECT_DOUBLE_EQ(stored[i].qty_despatched, 0) << i;
}


// A line that cannot be written after its stock moved rolls the order back,
// its stock with it; the run goes on with the next order and ends with a
// status that says an order failed.
TEST(DespatchConfirmProgram, LineEntryRewriteFailureRollsTheOrderBack) {
  DespatchCompany company(entry_order(0, entry_line(1, "P1", 12, 12)), "desp_prog_entry_rewrite");
  const fixture::ProgramRun run =
      run_with_line_held(company, "", "0000000100<F9>\n<F7>\n12<F9>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Order line 0000000100   1 cannot be written (status -8)"), std::string::npos)
      << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0);
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 30);
}

// Nothing is written while the lines are typed: a run that stops in the
// entry (here its script runs out on line 2, line 1 accepted) leaves the
// order as it was.
TEST(DespatchConfirmProgram, LineEntryWritesNothingBeforeItEnds) {
  DespatchCompany company(entry_order(0, entry_line(1, "P1", 12, 12) + entry_line(2, "P2", 8, 8)),
                          "desp_prog_entry_pending");
  const fixture::ProgramRun run = run_despatch(company, "", "0000000100<F9>\n<F7>\n12<F9>\n");
  EXPECT_EQ(run.status, 3) << run.output << run.capture;
  // Line 1 is shown as it will go: 12 despatched, "D".
  const std::string last = run.capture.substr(run.capture.rfind("--- wait"));
  EXPECT_NE(last.find("01 P1                                        12           12          D"), std::string::npos)
      << last;
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m"))) {
    EXPECT_DOUBLE_EQ(line.qty_despatched, 0) << std::string(line.order_no, 14);
    EXPECT_EQ(line.order_line_status[0], '\0');
  }
  for (const stock_rec& row : fixture::rows_of<stock_rec>(company.file("st/stock.m")))
    EXPECT_DOUBLE_EQ(row.qty_in_stock, 30) << row.product;
}

// The part despatch's question is asked with the despatch rolled back, and
// the despatch run again with the answer. A run stopped at it (its script
// runs out, as when the terminal is closed there) and F1 on it ("F1
// Despatch nothing", told) each leave the order as it was: nothing issued,
// no line despatched, the status kept. F6 there then despatches the 5
// typed of line 1 once and puts the rest on back order 000501.
TEST(DespatchConfirmProgram, ThePartDespatchQuestionIsAskedWithTheDespatchRolledBack) {
  DespatchCompany company("system OPLASTORD \"0000000500\"\n" + part_despatch_rows(), "desp_prog_question");
  const std::string by_line = "0000000100<F9>\n<F7>\n5<F9>\n<F9>\n";
  const struct {
    const char* name;
    const char* answer;
    int status;
  } left_as_it_was[] = {{"stopped at the question", "", 3}, {"F1", "<F1>\n<ENTER>\n<F1>\n", 0}};
  for (const auto& c : left_as_it_was) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun run = run_despatch(company, "", by_line + c.answer);
    EXPECT_EQ(run.status, c.status) << run.output << run.capture;
    EXPECT_NE(run.capture.find("F6 Back order the rest, F8 Leave the order open, F1 Despatch nothing"),
              std::string::npos)
        << run.capture;
    EXPECT_EQ(run.capture.find("Order 0000000100 is left as it was: nothing of its despatch was kept") !=
                  std::string::npos,
              c.status == 0)
        << run.capture;
    ophead_rec header{};
    ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
    EXPECT_EQ(header.status[0], '6');
    for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m"))) {
      EXPECT_DOUBLE_EQ(line.qty_despatched, 0) << std::string(line.order_no, 14);
      EXPECT_NE(line.order_line_status[0], 'D');
    }
    EXPECT_DOUBLE_EQ(fixture::rows_of<stock_rec>(company.file("st/stock.m"))[0].qty_in_stock, 20);
  }

  const fixture::ProgramRun completed = run_despatch(company, "", by_line + "<F6>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(completed.status, 0) << completed.output << completed.capture;
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
  EXPECT_DOUBLE_EQ(fixture::rows_of<stock_rec>(company.file("st/stock.m"))[0].qty_in_stock, 15);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_FALSE(lines.empty());
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 5);
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "000501    ", &header, sizeof header))
      << completed.capture;
}


// Every question of the completion comes before its writes, each asked
// with the despatch rolled back and the despatch run again with its answer:
// 5 of line 1's 10 typed, F3 closes the part-despatched order, line 1's
// demand change is asked ("OPINDEMAND" "ASK"), then the shipping totals
// ("OPSHIPTOT"), worked out again from what this despatch issued. A run
// stopped at any of them leaves the order as it was; the stock is issued
// once.
TEST(DespatchConfirmProgram, TheCompletionsQuestionsComeBeforeItsWrites) {
  DespatchCompany company(
      "system OPSHIPTOT \"YES\"\nsystem OPINDEMAND \"ASK\"\nsystem ST_INSTAL \"YES\"\n" + part_despatch_rows(),
      "desp_prog_questions");
  // The order, by line, 5 and nothing typed; then F3, F4 on the demand, F9
  // on working the totals out again, F9 on the totals, and F1.
  const std::vector<std::string> waits = {"0000000100<F9>", "<F7>", "5<F9>", "<F9>", "<F3>",
                                          "<F4>",           "<F9>", "<F9>",  "<F1>"};
  std::string keys;
  for (const std::string& wait : waits) keys += wait + "\n";
  // Stopped at the demand question, at the one of working the totals out
  // again, and at the totals.
  for (const std::size_t answered : {5, 6, 7}) {
    SCOPED_TRACE(answered);
    std::string some;
    for (std::size_t i = 0; i < answered; ++i) some += waits[i] + "\n";
    const fixture::ProgramRun stopped = run_despatch(company, "", some);
    EXPECT_EQ(stopped.status, 3) << stopped.output << stopped.capture;
    ophead_rec header{};
    ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
    EXPECT_EQ(header.status[0], '6');
    EXPECT_DOUBLE_EQ(fixture::rows_of<stock_rec>(company.file("st/stock.m"))[0].qty_in_stock, 20);
  }
  const fixture::ProgramRun run = run_despatch(company, "", keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::size_t at = 0;
  for (const char* asked : {"F3 Close the order without a back order", "Update the period demand of 01P1",
                            "F9 Work out packages and weight again"}) {
    at = run.capture.find(asked, at);
    EXPECT_NE(at, std::string::npos) << asked << run.capture;
  }
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
  EXPECT_EQ(int{header.shipping_figure}, 5);
  EXPECT_DOUBLE_EQ(fixture::rows_of<stock_rec>(company.file("st/stock.m"))[0].qty_in_stock, 15);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_FALSE(lines.empty());
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 5);
}

// The ordered quantity typed in the line's unit despatches exactly the
// ordered stock quantity; 0 keeps the status of a line with an allocation
// and makes one without it "D", both valued at 0.
TEST(DespatchConfirmProgram, LineEntryQuantitiesAndStatuses) {
  // 10 order units of a third each, ordered as 3.34 stock units (the
  // conversion would give 3.33).
  const std::string thirds = "row\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 3.34\n"
                             "  210 3.34\n  234 30.0\n  441 \"/\"\n  467 3.0\n  507 10.0\n  515 10.0\n"
                             "  539 10.0\n";
  DespatchCompany company(entry_order(0, thirds + entry_line(2, "P2", 8, 8) + entry_line(3, "P2", 5, 0)),
                          "desp_prog_statuses");
  const fixture::ProgramRun run =
      run_despatch(company, "", "0000000100<F9>\n<F7>\n10<F9>\n0<F9>\n0<F9>\n<F8>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 3.34);
  EXPECT_DOUBLE_EQ(lines[0].value, 100);
  EXPECT_EQ(lines[1].order_line_status[0], '\0');
  EXPECT_DOUBLE_EQ(lines[1].value, 0);
  EXPECT_EQ(lines[2].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(lines[2].value, 0);
}

}  // namespace

namespace {

// Part 1234/1 of a split order (status "6"): line 1 of P1 ordered and
// allocated 10; the base order 1234 holds line 1 of 5.
std::string split_part_order() {
  return "system OPINDEMAND \"NOUPDATE\"\ntable ophead.m\n"
         "row\n  0 \"1234/1\"\n  22 \"C1\"\n  338 \"6\"\n  374 0.0\n  747 \"N\"\n"
         "row\n  0 \"1234\"\n  22 \"C1\"\n  338 \"5\"\n  374 0.0\n  747 \"N\"\n"
         "table slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 30.0\n  626 10.0\n"
         "table opdet.m\n"
         "row\n  0 \"1234/1       1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 10.0\n  210 10.0\n  234 10.0\n"
         "  250 100.0\n  507 10.0\n  515 10.0\n  539 10.0\n"
         "row\n  0 \"1234         1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 5.0\n  234 10.0\n  250 50.0\n"
         "  507 5.0\n  539 10.0\n"
         "table oporigx.m\nrow\n  line_key \"1234/1       1\"\n  original_line \"1234         1\"\n"
         "table opsect.m\n";
}

}  // namespace

// F6 on a part of a split order: the line keeps what was despatched, the
// allocation not despatched goes to back order on the stock row and the
// rest returns to the base order's line.
TEST(DespatchConfirmProgram, SplitOrderPartReturnsWhatWasNotDespatched) {
  DespatchCompany company(split_part_order(), "desp_prog_split_part", {"DA0282"});
  const fixture::ProgramRun run = run_despatch(company, "", "1234/1<F9>\n<F7>\n4<F9>\n<F6>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  opdet_rec part{}, base{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "1234/1       1", &part, sizeof part)) << run.capture;
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "1234         1", &base, sizeof base));
  EXPECT_DOUBLE_EQ(part.qty_despatched, 4) << run.capture;
  EXPECT_DOUBLE_EQ(part.qty_allocated, 4);
  EXPECT_DOUBLE_EQ(part.qty_ordered, 4);
  EXPECT_DOUBLE_EQ(base.qty_ordered, 11);
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 1u);
  EXPECT_DOUBLE_EQ(stock[0].allocated_qty, 0) << "4 issued, 6 given back";
  EXPECT_DOUBLE_EQ(stock[0].back_order_qty, 6);
}

// With the display order of DA0619 the line entry asks the lines in the
// order of their history rows: line 2 stands before line 1.
TEST(DespatchConfirmProgram, LineEntryFollowsTheDisplayOrder) {
  const std::string history = "table opdeth.m\n"
                              "row\n  line_key \"0000000100   1\"\n  display_key \"0000000100   2\"\n"
                              "row\n  line_key \"0000000100   2\"\n  display_key \"0000000100   1\"\n";
  DespatchCompany company(entry_order(0, entry_line(1, "P1", 5, 5) + entry_line(2, "P2", 5, 5)) + history,
                          "desp_prog_display_order", {"DA0619"});
  const fixture::ProgramRun run = run_despatch(company, "", "0000000100<F9>\n<F7>\n3<F9>\n0<F9>\n<F8>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0) << run.capture;
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 3);
}

// The details screen of a despatch is the despatch's form, with the strict
// checks of a document that goes out: a blank hour of shipment is refused.
TEST(DespatchConfirmProgram, LegalPaperDetailsAreADespatchsWithItsChecks) {
  DespatchCompany company(legal_paper_order(), "desp_prog_lp_kind");
  const fixture::ProgramRun run = run_despatch(company, "I,0000000100,", "<F6>\n<F1>\n<F9>\n<F9>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(screen_of_wait(run.capture, 4).find("Legal-paper details of the despatch"), std::string::npos)
      << run.capture;
  EXPECT_NE(run.capture.find("The hour of shipment must be 0 to 24"), std::string::npos) << run.capture;
}

// With legal paper, after the shipping tail the order's legal-paper totals
// are worked out again from its despatched lines into its legal-paper
// header, shown on the details screen and stored with the order.
TEST(DespatchConfirmProgram, LegalPaperTotalsAreWorkedOutAfterTheShippingTail) {
  const std::string rows = legal_paper_order("  250 100.0\n  539 10.0\n");
  DespatchCompany company(rows, "desp_prog_lp_totals");
  // F6 the whole order; F1 keeps packages and weight, F9 takes them; F1
  // leaves the details screen as it was shown.
  const fixture::ProgramRun run = run_despatch(company, "I,0000000100,", "<F6>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::string details = screen_of_wait(run.capture, 4);
  EXPECT_NE(details.find("ICMS base                   100.00"), std::string::npos) << run.capture;
  const std::vector<opheadl_rec> stored = fixture::rows_of<opheadl_rec>(company.file("op/opheadl.m"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].icms_base_val, 100);
  EXPECT_EQ(headers(company)[0].status[0], '7');
}
