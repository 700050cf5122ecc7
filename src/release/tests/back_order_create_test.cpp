// Back orders made by order entry, despatch confirmation and the release:
// numbers, the new header, the lines' quantities, stock and allocations,
// the source's comment, discount and status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/order_links.h"
#include "src/charges/repository/charge_repository.h"
#include "tools/order_contexts.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr int open_for_update = 2;

// Order 12345 (discount -10): line 1 of 10 at 2.50 (`allocated` of it
// allocated, `despatched` despatched, status `status`), line 2 a plain
// comment, line 3 a service line of 2 at 5.00, back-ordered whole.
std::string order_fixture(const char* number, double allocated, double despatched, const char* status,
                          const char* settings, const char* other_header = "") {
  char lines[2048];
  std::snprintf(lines, sizeof lines, R"(
system OPBKORDLIM "9"
system OPLASTORD "000100"
system ST_INSTAL "YES"
system STQTYDEC "2"
%s
table slcust.m
table ophead.m
row
order_no "%s"
status "4"
order_discount -10.0
%s
table opdet.m
row
order_no "%s"
lineno "   1"
16 "P"
78 "%s"
warehouse "W1"
product "A"
qty_ordered 10.0
210 %f
218 %f
234 2.5
250 25.0
507 10.0
515 %f
523 %f
539 2.5
row
order_no "%s"
lineno "   2"
16 "C"
18 "di"
92 "a plain comment"
row
order_no "%s"
lineno "   3"
16 "S"
78 "B"
qty_ordered 2.0
234 5.0
250 10.0
507 2.0
539 5.0
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
allocated_qty 10.0
table stalloc.m
row
0 "Q1"
28 "S%-10.10s   1"
44 4.0
)",
                settings, number, other_header, number, status, allocated, despatched, allocated, despatched, number, number,
                number);
  return lines;
}

struct source_order {
  ophead_rec header{};
  int ophead = -1;
  int opdet = -1;
};

// The order read with lock through the handles the call is given.
source_order read_order(const char* number) {
  source_order order;
  order.ophead = FileHandle(ophead_file, open_for_update);
  order.opdet = FileHandle(opdet_file, open_for_update);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  EXPECT_EQ(FileRead(ophead_file, open_for_update, "D", 1, key, 1, &order.header, 0), 1);
  return order;
}

bool stored_line(const char* number, int line_no, opdet_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4d", number, line_no);
  return FileRead(opdet_file, 1, "D", 1, key, 0, line, 0) == 1;
}

ophead_rec stored_header(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  ophead_rec header{};
  EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0), 1) << number;
  return header;
}

stock_rec stored_stock() {
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20.20s", "A");
  stock_rec row{};
  EXPECT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0), 1);
  return row;
}

int call(source_order& order, int kind, int numbering, double* value, char* number) {
  opheadl_rec legal_paper{};
  return create_back_order(&order.header, order.ophead, order.opdet, 2, kind, value, 0, &legal_paper, 0, 0, number,
                           numbering, nullptr, nullptr, 0, -1, -1, nullptr);
}

}  // namespace

TEST(BackOrderCreate, OrderEntryMovesTheUnallocatedPart) {
  fixture::RunCompany company(order_fixture("12345", 4, 0, "B", ""), "bo_entry");
  source_order order = read_order("12345");
  double value = 0;
  char number[11] = "x";
  ASSERT_EQ(call(order, 1, 1, &value, number), -1);
  EXPECT_STREQ(number, "12345/1");

  const ophead_rec back = stored_header("12345/1");
  EXPECT_EQ(row_text(back.orig_order_status), "B");
  EXPECT_EQ(row_text(back.orig_order_no), "12345     ");
  EXPECT_EQ(row_text(back.picking_status), "");
  EXPECT_EQ(row_text(back.status), "4");

  opdet_rec line{};
  ASSERT_TRUE(stored_line("12345/1", 1, &line));
  EXPECT_EQ(double{line.qty_ordered}, 6);
  EXPECT_EQ(double{line.qty_allocated}, 0);
  EXPECT_EQ(line.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(line.value, 15);
  ASSERT_TRUE(stored_line("12345/1", 3, &line)) << "a line with nothing allocated moves whole";
  EXPECT_EQ(double{line.qty_ordered}, 2);
  EXPECT_FALSE(stored_line("12345/1", 2, &line)) << "plain comments stay without OPBACKCOMM";

  ASSERT_TRUE(stored_line("12345", 1, &line));
  EXPECT_EQ(double{line.qty_allocated}, 4);
  EXPECT_EQ(line.order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(line.value, 10);
  EXPECT_FALSE(stored_line("12345", 3, &line));
  ASSERT_TRUE(stored_line("12345", 4, &line)) << "the comment after the last line";
  EXPECT_EQ(line.line_type[0], 'C');
  EXPECT_EQ(row_text(line.warehouse), "di");
  EXPECT_EQ(std::string(line.description, 20), "Back order12345/1   ");
  EXPECT_EQ(row_text(line.description2).substr(0, 22), "Back order 12345/1 to ");

  // The caller holds the source, read again, to rewrite it.
  EXPECT_EQ(row_text(order.header.back_order_no), "12345/1   ");
  EXPECT_EQ(row_text(order.header.status), "5");
  // 25 of 35 moved: the back order takes 25/35 of the discount of -10.
  EXPECT_DOUBLE_EQ(value, 25);
  EXPECT_NEAR(stored_header("12345/1").order_discount, -10.0 * 25 / 35, 1e-9);
  EXPECT_NEAR(order.header.order_discount, -10.0 * 10 / 35, 1e-9);
}

// Nothing of a back order is shipped: when the source's ship note was
// printed ("P") the back order owes one of its own ("Y", no number yet);
// it takes over no packages or weight either way. The source keeps its own.
TEST(BackOrderCreate, TheBackOrderOwesItsOwnShipNote) {
  const struct {
    const char* flag;
    const char* back_flag;
    const char* back_number;
  } cases[] = {{"P", "Y", ""}, {"N", "N", "0000000042"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    fixture::RunCompany company(order_fixture("12345", 4, 0, "B", ""), "bo_ship_note");
    source_order order = read_order("12345");
    set_row_text(order.header.ship_flag, c.flag);
    set_row_text(order.header.shipno, "0000000042");
    order.header.shipping_figure = 3;
    order.header.shipping_amount = 12.5;
    ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
    const ophead_rec back = stored_header("12345/1");
    EXPECT_EQ(row_text(back.ship_flag), c.back_flag);
    EXPECT_EQ(row_text(back.shipno), c.back_number);
    EXPECT_EQ(int{back.shipping_figure}, 0);
    EXPECT_EQ(double{back.shipping_amount}, 0);
    const ophead_rec source = stored_header("12345");
    EXPECT_EQ(row_text(source.ship_flag), c.flag);
    EXPECT_EQ(row_text(source.shipno), "0000000042");
    EXPECT_EQ(int{source.shipping_figure}, 3);
  }
}

TEST(BackOrderCreate, DespatchMovesTheUndespatchedStockToBackOrder) {
  fixture::RunCompany company(order_fixture("12345", 10, 7, " ", "system OPBACKORD \"YES\""), "bo_despatch");
  source_order order = read_order("12345");
  double value = 0;
  ASSERT_EQ(call(order, 2, 1, &value, nullptr), -1);
  opdet_rec line{};
  ASSERT_TRUE(stored_line("12345", 1, &line));
  EXPECT_EQ(line.order_line_status[0], 'D');
  ASSERT_TRUE(stored_line("12345/1", 1, &line));
  EXPECT_EQ(double{line.qty_ordered}, 3);
  EXPECT_EQ(double{line.qty_allocated}, 0);
  EXPECT_EQ(double{line.qty_despatched}, 0);
  EXPECT_EQ(line.order_line_status[0], 'B');
  const stock_rec stock = stored_stock();
  EXPECT_EQ(double{stock.allocated_qty}, 7);
  EXPECT_EQ(double{stock.back_order_qty}, 3);
  EXPECT_EQ(row_text(stored_header("12345/1").status), "4");
  EXPECT_EQ(row_text(order.header.status), "6");
}

TEST(BackOrderCreate, ReleaseMovesLinesWholeWithTheirAllocations) {
  // Line 1 allocated 4 but not part-releasable: it moves whole, allocation too.
  fixture::RunCompany company(order_fixture("12345", 4, 0, " ", ""), "bo_release");
  source_order order = read_order("12345");
  set_row_text(order.header.status, "3");
  ASSERT_EQ(call(order, 0, 1, nullptr, nullptr), -1);
  opdet_rec line{};
  EXPECT_FALSE(stored_line("12345", 1, &line));
  ASSERT_TRUE(stored_line("12345/1", 1, &line));
  EXPECT_EQ(double{line.qty_ordered}, 10);
  EXPECT_EQ(double{line.qty_allocated}, 4);
  char key[121] = "S12345/1      1";
  stalloc_rec allocation{};
  EXPECT_EQ(FileRead(kStallocFile, 1, "D", 2, key, 0, &allocation, 0), 1);
  EXPECT_EQ(row_text(stored_header("12345/1").status), "3");
  EXPECT_EQ(row_text(order.header.status), "2");
}

TEST(BackOrderCreate, NumbersInUseAndExhaustedSuffixes) {
  const struct {
    const char* source;
    const char* existing;
    const char* expected;
  } cases[] = {
      {"12345/1", "", "12345/2"},
      {"12345", "12345/1", "12345/2"},
      {"12345/9", "", "000101"},
  };
  for (const auto& c : cases) {
    const std::string other = *c.existing ? std::string("row\norder_no \"") + c.existing + "\"" : "";
    fixture::RunCompany company(order_fixture(c.source, 4, 0, "B", "", other.c_str()), "bo_numbers");
    source_order order = read_order(c.source);
    char number[11] = "";
    ASSERT_EQ(call(order, 1, 1, nullptr, number), -1) << c.source;
    EXPECT_STREQ(number, c.expected) << c.source;
  }
}

TEST(BackOrderCreate, TooLongANumberStopsBeforeAnyLineMoves) {
  fixture::RunCompany company(order_fixture("123456789", 4, 0, "B", ""), "bo_too_long", {}, "<ENTER>\n");
  source_order order = read_order("123456789");
  char number[11] = "x";
  EXPECT_EQ(call(order, 1, 1, nullptr, number), 0);
  EXPECT_NE(company.capture().find("too long for a back-order number"), std::string::npos);
  opdet_rec line{};
  ASSERT_TRUE(stored_line("123456789", 1, &line));
  EXPECT_EQ(line.order_line_status[0], 'B');
  EXPECT_FALSE(stored_line("123456789", 4, &line));
}

// Inside the caller's transaction the operator is told of the back order
// once the caller has ended it, not while its rows are held.
TEST(BackOrderCreate, InsideTheCallersTransactionItsNumberIsToldOnceItIsOver) {
  fixture::RunCompany company(order_fixture("12345", 4, 0, "B", ""), "bo_told_after", {}, "<ENTER>\n");
  source_order order = read_order("12345");
  ASSERT_EQ(dbi_beginx(), 0);
  opheadl_rec legal_paper{};
  char number[11] = "";
  ASSERT_EQ(create_back_order(&order.header, order.ophead, order.opdet, 2, 1, nullptr, 0, &legal_paper, 0, 1, number,
                              1, nullptr, nullptr, 0, -1, -1, nullptr),
            -1);
  EXPECT_EQ(company.capture().find("Back order 12345/1 created"), std::string::npos)
      << "nothing asked inside the transaction\n" << company.capture();
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("Back order 12345/1 created"), std::string::npos) << company.capture();
  EXPECT_EQ(row_text(stored_header("12345/1").orig_order_no), "12345     ");
}

// Order entry's split of an order with stored discounts asks whether both
// orders' discounts are worked out again ("OPCALSPLIT" "MANUAL") before any
// transaction: the creation asks before its own; a caller whose transaction
// is open asked first and hands the answer in the order context.
constexpr const char* kRecalculateQuestion = "Work out the order discounts of both orders again?";

std::string split_discounts_fixture() {
  return order_fixture("12345", 4, 0, "B", "system OPCALSPLIT \"MANUAL\"") + "table cgrepos.m\ntable opdeth.m\n";
}

// Order entry's split of order 12345 (its messages told when messages is 1),
// with the answer already in the order context or 0; -1 when made.
int split_with_context(int messages, int answer) {
  source_order order = read_order("12345");
  OrderContexts contexts(order_mode::sales_order, 2);
  contexts.order.split_recalculation = answer;
  opheadl_rec legal_paper{};
  char number[11] = "";
  return create_back_order(&order.header, order.ophead, order.opdet, 2, 1, nullptr, 0, &legal_paper, 0, messages,
                           number, 1, &contexts.order, nullptr, 0, -1, -1, nullptr);
}

TEST(BackOrderCreate, InsideTheCallersTransactionTheDiscountsAnswerIsTheOneHandedIn) {
  fixture::RunCompany company(split_discounts_fixture(), "bo_split_answer", {"DA0514"}, "<ENTER>\n");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(split_with_context(1, 1), -1) << company.capture();
  EXPECT_EQ(company.capture().find(kRecalculateQuestion), std::string::npos) << company.capture();
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(company.capture().find(kRecalculateQuestion), std::string::npos) << company.capture();
}

TEST(BackOrderCreate, OnItsOwnTheCreationAsksTheDiscountsQuestionFirst) {
  fixture::RunCompany company(split_discounts_fixture(), "bo_split_asked", {"DA0514"}, "<F1>\n<ENTER>\n");
  ASSERT_EQ(split_with_context(0, 0), -1) << company.capture();
  EXPECT_NE(company.capture().find(kRecalculateQuestion), std::string::npos) << company.capture();
  EXPECT_FALSE(dbi_in_transaction());
  EXPECT_EQ(row_text(stored_header("12345/1").orig_order_no), "12345     ");
}

TEST(BackOrderCreate, NumberingNoneCancelsTheShortPart) {
  fixture::RunCompany company(order_fixture("12345", 4, 0, "B", "system OPBACKORD \"YES\""), "bo_cancel");
  // Stock A has 6 on back order for the line's short part.
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20.20s", "A");
  stock_rec stock{};
  ASSERT_EQ(FileRead(stock_file, open_for_update, "D", 1, key, 1, &stock, 0), 1);
  stock.back_order_qty = 6;
  ASSERT_EQ(FileRewrite(stock_file, open_for_update, &stock), 1);
  FileUnlock(stock_file, open_for_update);

  source_order order = read_order("12345");
  char number[11] = "x";
  ASSERT_EQ(call(order, 1, 0, nullptr, number), -1);
  EXPECT_STREQ(number, "");
  opdet_rec line{};
  ASSERT_TRUE(stored_line("12345", 1, &line));
  EXPECT_EQ(double{line.qty_ordered}, 4);
  EXPECT_EQ(double{stored_stock().back_order_qty}, 0);
  EXPECT_FALSE(stored_line("12345", 3, &line)) << "nothing allocated: the line goes";
  EXPECT_FALSE(stored_line("12345", 4, &line)) << "no back order, no comment";
  // 10 of 35 kept: the order keeps 10/35 of its discount.
  EXPECT_NEAR(order.header.order_discount, -10.0 * 10 / 35, 1e-9);
}

// With DA0609 a cancelled short part takes the line's back-order pick
// quantities (opdetpg.m: the key, then the two quantities at 52 and 60).
TEST(BackOrderCreate, CancellingTheShortPartClearsTheBackOrderPickQuantities) {
  fixture::RunCompany company(order_fixture("12345", 4, 0, "B", "") + "table opdetpg.m\n", "bo_cancel_pick",
                              {"DA0609"});
  using extension_row = std::array<char, 68>;
  extension_row row{};
  const double picks[] = {3, 3};
  std::memcpy(row.data(), "12345        1", 14);
  std::memcpy(row.data() + 52, picks, sizeof picks);
  ASSERT_TRUE(fixture::write_row(company.file("op/opdetpg.m"), row.data(), static_cast<int>(row.size())));
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 1, 0, nullptr, nullptr), -1);
  const std::vector<extension_row> rows = fixture::rows_of<extension_row>(company.file("op/opdetpg.m"));
  ASSERT_EQ(rows.size(), 1u);
  double after[2] = {-1, -1};
  std::memcpy(after, rows[0].data() + 52, sizeof after);
  EXPECT_DOUBLE_EQ(after[0], 0);
  EXPECT_DOUBLE_EQ(after[1], 0);
}

// With DA0820 the back order's header takes the delivery postcode the
// caller holds in its header extension, not the one stored with the source.
TEST(BackOrderCreate, TheBackOrderTakesTheCallersDeliveryPostcode) {
  fixture::RunCompany company(order_fixture("12345", 4, 0, "B", "") + "table ophdrpc.m\n", "bo_postcode",
                              {"DA0820"});
  source_order order = read_order("12345");
  ophead_xstruct caller{};
  std::snprintf(caller.postcode, sizeof caller.postcode, "AB1 2CD");
  opheadl_rec legal_paper{};
  char number[11] = "";
  ASSERT_EQ(create_back_order(&order.header, order.ophead, order.opdet, 2, 1, nullptr, 0, &legal_paper, 0, 0, number,
                              1, nullptr, &caller, 0, -1, -1, nullptr),
            -1);
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", "12345/1");
  ophead_rec back{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_EQ(FileReadx(ophead_file, 1, -1, "D", 1, key, 0, &back, &extension, 0, sizeof back, sizeof extension), 1);
  EXPECT_STREQ(extension.postcode, "AB1 2CD");
}

TEST(BackOrderCreate, ALineTheBackOrderCannotTakeStaysInTheSource) {
  // A stray line already holds the key line 3 would take on the back order.
  std::string fixture = order_fixture("12345", 4, 0, "B", "");
  fixture.replace(fixture.find("table stock.m"), 0, "row\norder_no \"12345/1\"\nlineno \"   3\"\n16 \"C\"\n");
  fixture::RunCompany company(fixture, "bo_unwritten");
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
  opdet_rec line{};
  ASSERT_TRUE(stored_line("12345", 3, &line)) << "not lost";
  EXPECT_EQ(double{line.qty_ordered}, 2);
  EXPECT_EQ(line.order_line_status[0], 'B');
  ASSERT_TRUE(stored_line("12345/1", 3, &line));
  EXPECT_EQ(line.line_type[0], 'C') << "the stray line is left alone";
  ASSERT_TRUE(stored_line("12345/1", 1, &line)) << "the other lines still move";
}

// A back-order line keeps buying from its line's purchase line while that
// line is on file; a purchase line that has gone gives it no link (it once
// took a link to nothing, so that it was never bought again).
TEST(BackOrderCreate, BackOrderLinesKeepTheirPurchaseLink) {
  for (const bool on_file : {true, false}) {
    for (const double allocated : {4.0, 0.0}) {
      SCOPED_TRACE(std::string(on_file ? "purchase line on file, " : "purchase line gone, ") +
                   (allocated > 0 ? "part allocated" : "nothing allocated"));
      std::string fixture = order_fixture("12345", allocated, 0, "B", "system POFILESDD \"po/\"");
      fixture += "table optopo.m\nrow\n0 \"12345        1\"\n16 \"PO1          1\"\n32 \"N\"\n34 \"01/02/25\"\n";
      fixture += "table podet.m\n";
      if (on_file) fixture += "row\n0 \"PO1          1\"\n";
      fixture::RunCompany company(fixture, "bo_b2b");
      source_order order = read_order("12345");
      ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
      optopo_rec link{};
      ASSERT_EQ(read_b2b_link("12345/1      1", 1, &link), on_file ? -1 : 0);
      if (on_file) {
        EXPECT_EQ(std::string(link.purchase_line, 14), "PO1          1");
        EXPECT_EQ(std::string(link.required_date, 8), "01/02/25");
      }
      EXPECT_EQ(read_b2b_link("12345        1", 1, &link), allocated > 0 || !on_file ? -1 : 0)
          << "the source keeps its link while it keeps part of the line, or nothing moved";
    }
  }
}

// A purchase line that is completed buys nothing more: the back-order line
// gets no link to it, and where completed purchases end a line's buying
// ("OPNOMORE"), the line stays in the source as it was.
TEST(BackOrderCreate, ACompletedPurchaseLineBuysNoMore) {
  for (const bool no_more : {false, true}) {
    SCOPED_TRACE(no_more ? "OPNOMORE" : "plain");
    std::string fixture =
        order_fixture("12345", 4, 0, "B", no_more ? "system POFILESDD \"po/\"\nsystem OPNOMORE \"YES\""
                                                   : "system POFILESDD \"po/\"");
    fixture += "table optopo.m\nrow\n0 \"12345        1\"\n16 \"PO1          1\"\n32 \"N\"\n";
    fixture += "table podet.m\nrow\n0 \"PO1          1\"\n138 \"C\"\n";
    fixture::RunCompany company(fixture, "bo_b2b_done", no_more ? std::vector<std::string>{"DA0349"}
                                                                : std::vector<std::string>{});
    source_order order = read_order("12345");
    ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
    optopo_rec link{};
    EXPECT_EQ(read_b2b_link("12345/1      1", 1, &link), 0);
    EXPECT_EQ(read_b2b_link("12345        1", 1, &link), -1) << "the source keeps its link";
    opdet_rec line{};
    ASSERT_TRUE(stored_line("12345", 1, &line));
    EXPECT_EQ(stored_line("12345/1", 1, &line), !no_more);
    if (no_more) {
      ASSERT_TRUE(stored_line("12345", 1, &line));
      EXPECT_DOUBLE_EQ(line.qty_ordered, 10) << "left as it was";
    }
  }
}

TEST(BackOrderCreate, TemplatesBeyondTheKeptQuantityGoWithTheBackOrderLine) {
  // Line 1 has 4 of its 10 allocated and 6 templates, one a unit.
  std::string fixture = order_fixture("12345", 4, 0, "B", "system FAFILESDD \"fa/\"");
  fixture += "table opheadf.m\ntable opdetfa.m\ntable opdettp.m\n";
  for (int n = 1; n <= 6; ++n) {
    char row[96];
    std::snprintf(row, sizeof row, "row\n0 \"12345        1T%05d  \"\n", n);
    fixture += row;
  }
  fixture += "table fatemp.m\ntable fatempa.m\n";
  fixture::RunCompany company(fixture, "bo_templates", {"DA0476"});
  {
    char row[90] = {};
    std::memcpy(row, "12345        1", 14);
    const std::int32_t count = 6;
    std::memcpy(row + 22, &count, sizeof count);
    ASSERT_EQ(FileWrite(633, 2, row, 0), 1);
    FileCloseAll();
  }
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
  for (int n = 1; n <= 6; ++n) {
    char key[121];
    std::snprintf(key, sizeof key, "%-14.14sT%05d  ", n <= 4 ? "12345        1" : "12345/1      1", n);
    char link[24] = {};
    EXPECT_EQ(FileRead(632, 1, "D", 1, key, 0, link, 0), 1) << key;
  }
}

// With the Australian tax and the project ledger the back order takes the
// order's tax registration, and its line the taxable value and project row
// of the line it comes from; the source keeps its own.
TEST(BackOrderCreate, TaxRegistrationTaxableValueAndProjectRowGoWithTheBackOrder) {
  std::string fixture = order_fixture("12345", 4, 0, "B", "system PR_INSTAL \"YES\"");
  fixture += R"(
table ophdaus.m
row
0 "12345"
12 "REG-0042"
table opdtaus.m
row
0 "12345        1"
16 25.0
table opdetpr.m
row
0 "12345        1"
15 "PRJ1"
36 "COST1"
)";
  fixture::RunCompany company(fixture, "bo_side_rows", {"DA0418"});
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);

  const ophead_rec back = stored_header("12345/1");
  EXPECT_STREQ(aus_header_reg(&back, aus_row::get, nullptr, 0, ""), "REG-0042");
  EXPECT_STREQ(aus_header_reg(&order.header, aus_row::get, nullptr, 0, ""), "REG-0042");
  opdet_rec line{};
  ASSERT_TRUE(stored_line("12345/1", 1, &line));
  EXPECT_DOUBLE_EQ(aus_line_tax_amount(&line, aus_row::get, 0), 25.0);

  char key[121] = "12345/1      1";
  opdetpr_rec project{};
  ASSERT_EQ(FileRead(opdetpr_file, 1, "D", 1, key, 0, &project, 0), 1);
  EXPECT_EQ(row_text(project.project_code), "PRJ1");
  EXPECT_EQ(row_text(project.cost_code), "COST1");
  std::snprintf(key, sizeof key, "12345        1");
  EXPECT_EQ(FileRead(opdetpr_file, 1, "D", 1, key, 0, &project, 0), 1) << "the source keeps its row";
}

TEST(BackOrderCreate, CommentBlocksFollowTheirProductLine) {
  // Comments 1 and 2 (both "n") belong to line 3, which moves whole;
  // comment 4 is plain; comment 5 ("n") belongs to line 6, which stays.
  std::string lines = "table opdet.m\n";
  const struct {
    int number;
    const char* type;
    const char* status;
    double ordered, allocated;
  } rows[] = {{1, "C", " ", 0, 0}, {2, "C", " ", 0, 0}, {3, "P", "B", 5, 0},
              {4, "C", " ", 0, 0}, {5, "C", " ", 0, 0}, {6, "P", " ", 5, 5}};
  for (const auto& r : rows) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "row\norder_no \"12345\"\nlineno \"%4d\"\n16 \"%s\"\n78 \"%s\"\nwarehouse \"W1\"\nproduct \"A\"\n"
                  "qty_ordered %f\n210 %f\n",
                  r.number, r.type, r.status, r.ordered, r.allocated);
    lines += text;
  }
  const std::string fixture = "system OPBKORDLIM \"9\"\nsystem OPLASTORD \"000100\"\n"
                              "table slcust.m\ntable ophead.m\nrow\norder_no \"12345\"\nstatus \"4\"\n" +
                              lines + "table opdetc.m\n";
  fixture::RunCompany company(fixture, "bo_comment_blocks", {"DA0431"});
  for (const auto& [number, flag] : {std::pair{1, 'n'}, {2, 'n'}, {5, 'n'}}) {
    char row[18] = {};
    std::snprintf(row, 15, "%-10s%4d", "12345", number);
    row[16] = flag;
    ASSERT_EQ(FileWrite(307, 2, row, 0), 1);
  }
  FileCloseAll();
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 1, 1, nullptr, nullptr), -1);
  opdet_rec line{};
  for (int number : {1, 2, 3}) {
    EXPECT_TRUE(stored_line("12345/1", number, &line)) << number;
    EXPECT_FALSE(stored_line("12345", number, &line)) << number;
  }
  for (int number : {4, 5, 6}) {
    EXPECT_FALSE(stored_line("12345/1", number, &line)) << number;
    EXPECT_TRUE(stored_line("12345", number, &line)) << number;
  }
}

TEST(BackOrderCreate, CancellingAShortLineRemovesItsStoredDiscounts) {
  // Line 3 (nothing allocated) goes; its discount row goes with it, line 1's stays.
  std::string fixture = order_fixture("12345", 4, 0, "B", "");
  const std::string cancelled = CGRepKey('Y', "DISC", "OPORD", "12345        3", "0001");
  const std::string kept = CGRepKey('Y', "DISC", "OPORD", "12345        1", "0001");
  fixture += "table cgrepos.m\nrow\nrepos_key1 \"" + cancelled + "\"\nrow\nrepos_key1 \"" + kept +
             "\"\ntable opdeth.m\n";
  fixture::RunCompany company(fixture, "bo_cancel_discounts", {"DA0514"});
  source_order order = read_order("12345");
  OrderContexts contexts(order_mode::sales_order, 2);
  opheadl_rec legal_paper{};
  ASSERT_EQ(create_back_order(&order.header, order.ophead, order.opdet, 2, 1, nullptr, 0, &legal_paper, 0, 0,
                              nullptr, 0, &contexts.order, nullptr, 0, -1, -1, nullptr),
            -1);
  cgrepos_rec row{};
  int first = 1;
  EXPECT_EQ(CGRepReadNext(1, 'Y', "DISC", "OPORD", "12345        3", &row, &first), 0);
  first = 1;
  EXPECT_EQ(CGRepReadNext(1, 'Y', "DISC", "OPORD", "12345        1", &row, &first), 1);
}

TEST(BackOrderCreate, TheBackOrderGetsTheSourcesLetterTerms) {
  std::string fixture = order_fixture("12345", 4, 0, "B", "system CM_INSTAL \"YES\"");
  fixture += "table oplttrm.m\nrow\nkey1 \"12345     001\"\nterms \"30\"\npercentage 40.0\n"
             "row\nkey1 \"12345     002\"\nterms \"60\"\npercentage 60.0\n";
  fixture::RunCompany company(fixture, "bo_letter_terms");
  source_order order = read_order("12345");
  double value = 0;
  char number[11] = "";
  ASSERT_EQ(call(order, 1, 1, &value, number), -1);
  for (const char* term : {"001", "002"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%s", "12345/1", term);
    letter_term_rec row{};
    EXPECT_EQ(FileRead(letter_terms_file, 1, "D", 1, key, 0, &row, 0), 1) << term;
    std::snprintf(key, sizeof key, "%-10.10s%s", "12345", term);
    EXPECT_EQ(FileRead(letter_terms_file, 1, "D", 1, key, 0, &row, 0), 1) << "the source keeps its terms";
  }
}

// A back order made at despatch: its line leaves the service contract of the
// line it comes from (the despatched part carries it), and the stock moves
// are rounded to the line's own quantity decimals, not those of the company.
TEST(BackOrderCreate, AtDespatchTheBackOrderLineLeavesTheContractAndKeepsItsDecimals) {
  std::string fixture = order_fixture("12345", 10, 7.5, " ", "system OPBACKORD \"YES\"\nsystem RB_INSTAL \"YES\"");
  const std::string two_places = "system STQTYDEC \"2\"";
  fixture.replace(fixture.find(two_places), two_places.size(), "system STQTYDEC \"0\"");
  fixture += "table opdetr.m\nrow\n0 \"12345        1\"\n16 \"C\"\n18 \"CN0001\"\n";
  fixture.replace(fixture.find("qty_ordered 10.0"), 16, "qty_ordered 10.0\n495 \"1\"");
  fixture::RunCompany company(fixture, "bo_despatch_contract");
  source_order order = read_order("12345");
  ASSERT_EQ(call(order, 2, 1, nullptr, nullptr), -1);

  for (const char* key_text : {"12345        1", "12345/1      1"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    opdet_rec line{};
    opdet_xstruct ext{};
    FXSelect(opdet_file, 155);
    ASSERT_TRUE(FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &line, &ext, 0, 0, sizeof ext)) << key_text;
    const bool source = key_text[5] == ' ';
    EXPECT_EQ(row_text(ext.contracted), source ? "C" : "") << key_text;
    EXPECT_EQ(row_text(ext.contract_number), source ? "CN0001" : "") << key_text;
    if (!source) {
      EXPECT_EQ(double{line.qty_ordered}, 2.5);
    }
  }
  const stock_rec stock = stored_stock();
  EXPECT_EQ(double{stock.allocated_qty}, 7.5);
  EXPECT_EQ(double{stock.back_order_qty}, 2.5);
}

// With no number left in the series the back order stops, and the operator
// is told so once the caller's transaction is over, not while it holds the
// order's rows.
TEST(BackOrderCreate, NoNumberLeftIsToldOnceTheCallersTransactionIsOver) {
  std::string fixture = order_fixture("12345/9", 4, 0, "B", "");
  fixture.erase(fixture.find("system OPLASTORD \"000100\"\n"), 26);
  fixture::RunCompany company(fixture, "bo_no_number", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  source_order order = read_order("12345/9");
  ASSERT_EQ(dbi_beginx(), 0);
  char number[11] = "";
  EXPECT_EQ(create_back_order(&order.header, order.ophead, order.opdet, 2, 1, nullptr, 0, nullptr, 0, 1, number, 1,
                              nullptr, nullptr, 0, -1, -1, nullptr),
            0);
  EXPECT_EQ(company.capture().find("has no further number"), std::string::npos)
      << "nothing asked inside the transaction\n" << company.capture();
  dbi_abortx();
  EXPECT_NE(company.capture().find("has no further number"), std::string::npos) << company.capture();
}
