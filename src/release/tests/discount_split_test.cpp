// Stored discounts divided between an order and its back order: a line's
// percentage discount by the quantity that stays, a whole line's discount
// moved unchanged, an order's fixed amount in proportion to the value moved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/release/backorders/discount_split.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "tools/run_company.h"

namespace {

// A "DISC" row of the entity: type, basis, the per-unit amount and the four amounts.
std::string discount_row(const char* entity, const char* type, const char* basis, double per_unit, double first,
                         double second, double third, double fourth, const char* reference = "REF1") {
  char key1[64], key3[64], text[1024];
  // The entity is padded, or cut, to 40 characters, so both keys have a fixed width whether it is
  // an order such as 12345 or a line key such as "12345        1". The closing 0001 is the row's
  // number within its entity.
  std::snprintf(key1, sizeof key1, "YDISCOPORD%-40.40s0001", entity);
  std::snprintf(key3, sizeof key3, "OPORD%-40.40sSC01", entity);
  // The leading numbers are byte offsets in the row: key1 takes 54 characters and its end mark, so
  // a second key would start at 55. That one is left out here, and since the text ends inside the
  // row, a caller can append it as a further field. The per-unit amount is stored as text 20
  // characters wide, which is why the tests read it back with atof.
  std::snprintf(text, sizeof text,
                "row\n0 \"%s\"\n78 \"%s\"\n160 \"%s\"\n173 \"%s\"\n177 \"%20.6f\"\n198 \"%s\"\n221 %f\n252 %f\n"
                "283 %f\n295 %f\n",
                key1, key3, reference, type, per_unit, basis, first, second, third, fourth);
  return text;
}

// Collects the stored discount rows of one order or line in reading order; an empty result means
// that the entity has none.
std::vector<cgrepos_rec> rows_of(const char* entity) {
  std::vector<cgrepos_rec> rows;
  cgrepos_rec row{};
  // The flag is set once and handed over by address on each call, so the reader itself tracks
  // whether the scan has begun. The loop ends at the first call that returns zero.
  for (int first = 1; CGRepReadNext(1, 'Y', "DISC", "OPORD", entity, &row, &first);) rows.push_back(row);
  return rows;
}

// The back-order line: 4 of the source's 10 at a list price of 5.
opdet_rec back_line(double value) {
  // Zeroed first, so quantities and codes that a test does not set do not reach the split as
  // garbage.
  opdet_rec line{};
  // The order number is padded to ten characters and the line number right-aligned in four, giving
  // the 14-character key "12345/1      1" under which the tests look for the moved rows.
  std::snprintf(line.order_no, sizeof line.order_no + sizeof line.lineno + 1, "%-10s%4d", "12345/1", 1);
  line.qty_ordered = 4;
  line.list_price = 5;
  line.value = value;
  return line;
}

// The split of source line 12345/1 with the back-order line.
line_discount_split split_of(const opdet_rec& line, double quantity_before, double discount_base) {
  line_discount_split split;
  // Only the address is kept, so the caller's line must outlive the split; the tests hold it in a
  // local of their own.
  split.back_line = &line;
  split.source_key = "12345        1";
  split.quantity_before = quantity_before;
  split.discount_base = discount_base;
  return split;
}

// The pass of order 12345 and its back order 12345/1.
back_order_pass pass_of(int kind, int numbering, int opdet = -1) {
  back_order_pass pass;
  pass.kind = kind;
  pass.numbering = numbering;
  // The handle stays -1 in tests where no free line has to move; the others pass an open handle on
  // the order lines.
  pass.opdet = opdet;
  pass.operator_present = false;
  pass.source_no = "12345     ";
  // Numbering 0 stands for a pass without a back order, so there is no new number to move anything
  // to.
  pass.new_no = numbering != 0 ? "12345/1   " : "";
  return pass;
}

// A free line 2 that the discount row of `entity` generated, recorded
// against `earning` in the line history.
std::string free_line_fixture(const char* entity, const char* earning) {
  return "table cgrepos.m\n" + discount_row(entity, "FOC", "W1A", 0, 1, 0, 0, 0) +
         "table opdeth.m\nrow\n0 \"12345        2\"\n15 \"" + std::string(earning) +
         "0001\"\n"
         "table opdet.m\nrow\norder_no \"12345\"\nlineno \"   2\"\n16 \"P\"\n78 \" \"\n"
         "warehouse \"W1\"\nproduct \"A\"\nqty_ordered 1.0\n210 1.0\n"
         "table opdtaus.m\nrow\n0 \"12345        2\"\n16 3.0\n"
         "system OPBCKQTY \"YES\"\n";
}

}  // namespace

// With 4 of 10 going to the back order, each amount is divided 6 to 4: quantity 10 gives 6 and 4,
// discount 5 gives 3 and 2, and value 50 gives 30 and 20.
TEST(DiscountSplit, PercentageDiscountFollowsTheQuantityThatStays) {
  fixture::RunCompany company("table cgrepos.m\n" + discount_row("12345        1", "PCT", "PERCENTAGE", 0, 10, 5, 5, 50),
                              "disc_quantity");
  const opdet_rec line = back_line(20);
  line_discount_split split = split_of(line, 10, 0);
  split.source_value_base = 30;
  split_line_discounts(split);
  const std::vector<cgrepos_rec> source = rows_of("12345        1");
  ASSERT_EQ(source.size(), 1u);
  EXPECT_DOUBLE_EQ(source[0].baseval, 6);
  EXPECT_DOUBLE_EQ(source[0].basecurrval, 3);
  EXPECT_DOUBLE_EQ(source[0].trancurrval, 30);
  const std::vector<cgrepos_rec> back = rows_of("12345/1      1");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_DOUBLE_EQ(back[0].baseval, 4);
  EXPECT_DOUBLE_EQ(back[0].basecurrval, 2);
  EXPECT_DOUBLE_EQ(back[0].trancurrval, 20);
  // The third key must name the new line too: 5 characters of type, the line key padded to 40,
  // then SC01 carried over, 49 in all.
  EXPECT_EQ(std::string(back[0].repos_key3, 49), std::string("OPORD12345/1      1") + std::string(26, ' ') + "SC01");
}

// The quantity that stays is shared out also over rows without a discount
// reference (the charge calculation leaves it empty).
TEST(DiscountSplit, QuantityDiscountKeepsTheQuantityThatStays) {
  for (const char* reference : {"REF1", ""}) {
    SCOPED_TRACE(std::string("reference '") + reference + "'");
    // Built inside the loop, so the second reference starts from the undivided row and not from
    // what the first split left.
    fixture::RunCompany company(
        "table cgrepos.m\n" + discount_row("12345        1", "AMT", "GBP", 0.5, 10, 5, 5, 50, reference),
        "disc_by_quantity");
    const opdet_rec line = back_line(20);
    line_discount_split split = split_of(line, 10, 0);
    split.source_value_base = 30;
    split_line_discounts(split);
    const std::vector<cgrepos_rec> source = rows_of("12345        1");
    ASSERT_EQ(source.size(), 1u);
    EXPECT_DOUBLE_EQ(source[0].baseval, 6);
    // At 0.5 a unit the 6 that stay earn 3, and the 4 that move earn 2.
    EXPECT_DOUBLE_EQ(source[0].basecurrval, 3);
    EXPECT_DOUBLE_EQ(source[0].trancurrval, 30);
    const std::vector<cgrepos_rec> back = rows_of("12345/1      1");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].baseval, 4);
    EXPECT_DOUBLE_EQ(back[0].basecurrval, 2);
    EXPECT_DOUBLE_EQ(back[0].trancurrval, 20);
  }
}

// The quantity before equals the 4 on the back-order line, so nothing stays behind. The row must
// move with its amounts as stored, even though its quantity of 10 differs from the line's 4;
// scaling it would change the discount.
TEST(DiscountSplit, AWholeLineTakesItsDiscountUnchanged) {
  fixture::RunCompany company("table cgrepos.m\n" + discount_row("12345        1", "PCT", "PERCENTAGE", 0, 10, 5, 5, 50),
                              "disc_whole");
  const opdet_rec line = back_line(20);
  split_line_discounts(split_of(line, 4, 20));
  EXPECT_TRUE(rows_of("12345        1").empty());
  const std::vector<cgrepos_rec> back = rows_of("12345/1      1");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_DOUBLE_EQ(back[0].baseval, 10);
  EXPECT_DOUBLE_EQ(back[0].chg_value, 5);
  EXPECT_DOUBLE_EQ(back[0].trancurrval, 50);
}

// Of a value of 100, 40 moves, so the fixed 10 is divided into 6 and 4. The result is the back
// order's part as a negative amount, here -4.
TEST(DiscountSplit, OrderAmountInProportionToTheValueMoved) {
  fixture::RunCompany company("table cgrepos.m\n" + discount_row("12345", "AMT", "GBP", 10, 1, 10, 10, 100),
                              "disc_order");
  EXPECT_DOUBLE_EQ(split_order_discounts(pass_of(1, 1), 100, 40), -4);
  const std::vector<cgrepos_rec> source = rows_of("12345");
  ASSERT_EQ(source.size(), 1u);
  EXPECT_DOUBLE_EQ(source[0].chg_value, 6);
  // The rate text has to be divided along with the amount, or the row would still state the full
  // 10.
  EXPECT_DOUBLE_EQ(std::atof(source[0].rateval), 6);
  const std::vector<cgrepos_rec> back = rows_of("12345/1");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_DOUBLE_EQ(back[0].chg_value, 4);
  EXPECT_DOUBLE_EQ(std::atof(back[0].rateval), 4);
  EXPECT_DOUBLE_EQ(back[0].trancurrval, 40);
}

TEST(DiscountSplit, FreeLinesMoveWithTheLineThatEarnedThem) {
  // Line 2 is the free line that line 1's discount generated.
  fixture::RunCompany company(free_line_fixture("12345        1", "12345        1"), "disc_free", {"DA0418"});
  const opdet_rec line = back_line(20);
  line_discount_split split = split_of(line, 10, 0);
  const back_order_pass pass = pass_of(1, 1, FileHandle(opdet_file, 2));
  // The pass is held by address as well, and supplies the order numbers and the line handle that
  // moving a free line needs.
  split.pass = &pass;
  split_line_discounts(split);
  char key[121] = "12345        2";
  opdet_rec stored{};
  ASSERT_EQ(FileRead(opdet_file, 1, "D", 1, key, 0, &stored, 0), 1);
  EXPECT_EQ(stored.line_type[0], opdet_line_type::comment) << "a fully-back-ordered comment takes its place";
  EXPECT_EQ(std::string(stored.analysis_code_1, 10), "Fully back");
  char back_key[121] = "12345/1      2";
  opdet_rec moved{};
  ASSERT_EQ(FileRead(opdet_file, 1, "D", 1, back_key, 0, &moved, 0), 1);
  EXPECT_EQ(moved.order_line_status[0], 'B');
  EXPECT_EQ(double{moved.qty_allocated}, 0);
  EXPECT_DOUBLE_EQ(aus_line_tax_amount(&moved, aus_row::get, 0), 3.0) << "its tax amount goes with it";
  EXPECT_EQ(rows_of("12345/1      1").size(), 1u) << "the discount row follows";
  char history_key[121] = "12345/1      2";
  char history[64] = {};
  // Only the presence of the history row under the new key is checked, so that the moved line can
  // still be traced to its discount.
  EXPECT_EQ(FileRead(626, 1, "D", 1, history_key, 0, history, 0), 1);
}

// At order entry the free line leaves the source with its allocation of 1,
// and goes to the back order with nothing allocated: the stock's 1
// allocated becomes 1 on back order, not 1 more on back order beside an
// allocation no line holds any more.
TEST(DiscountSplit, AFreeLineMovedAtOrderEntryTakesItsAllocationToTheBackOrder) {
  fixture::RunCompany company(free_line_fixture("12345        1", "12345        1") +
                                  "system OPBACKORD \"YES\"\nsystem ST_INSTAL \"YES\"\nsystem STQTYDEC \"2\"\n"
                                  "table stock.m\nrow\nwarehouse \"W1\"\nproduct \"A\"\nqty_in_stock 5.0\n"
                                  "allocated_qty 3.0\nback_order_qty 2.0\n",
                              "disc_free_stock");
  const opdet_rec line = back_line(20);
  line_discount_split split = split_of(line, 10, 0);
  const back_order_pass pass = pass_of(1, 1, FileHandle(opdet_file, 2));
  split.pass = &pass;
  split_line_discounts(split);
  char key[121] = "W1A                   ";
  stock_rec stock{};
  ASSERT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0), 1);
  // Allocated goes from 3 to 2 and back order from 2 to 3, so the total of 5 is unchanged.
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 2.0);
  EXPECT_DOUBLE_EQ(stock.back_order_qty, 3.0);
}

// The free line was earned by the order as a whole, and numbering 0 leaves the new order number
// empty. Line and discount row must then both stay, as moving them would file them under a blank
// order.
TEST(DiscountSplit, WithoutABackOrderAnOrdersFreeLineStays) {
  fixture::RunCompany company(free_line_fixture("12345", "12345     ~~~~"), "disc_free_stays");
  const back_order_pass pass = pass_of(1, 0, FileHandle(opdet_file, 2));
  split_order_discounts(pass, 100, 40);
  char key[121] = "12345        2";
  opdet_rec stored{};
  ASSERT_EQ(FileRead(opdet_file, 1, "D", 1, key, 0, &stored, 0), 1);
  EXPECT_EQ(stored.line_type[0], 'P');
  EXPECT_EQ(rows_of("12345").size(), 1u) << "its discount row stays";
  char blank_key[121] = "              ";
  EXPECT_EQ(FileRead(opdet_file, 1, "D", 1, blank_key, 0, &stored, 0), 0) << "no line under a blank order";
}

// The shares lead to a different answer from the plain values: 15 moved out of 60 + 40 is 15 %, so
// 1.5 of the 10 moves and 8.5 stays. Going by the 40 of 100 passed in would give 4.
TEST(DiscountSplit, SchemeSharesDecideTheOrderRowsPart) {
  // Scheme S1's shares: line 1 of 60 with 15 moved, line 2 of 40 with none.
  const std::string fixture = "table cgrepos.m\n" + discount_row("12345", "AMT", "GBP", 10, 1, 10, 10, 100) +
                              "55 \"202506S1  0001S1  0001\"\n"
                              "table opheadsc.m\nrow\n0 \"S1  12345        100001\"\n24 60.0\n32 15.0\n"
                              "row\n0 \"S1  12345        200001\"\n24 40.0\n";
  // The local string called fixture does not hide the namespace, because a name before :: is
  // looked up among namespaces and types only.
  fixture::RunCompany company(fixture, "disc_shares", {"DA0514", "DA0864"});
  EXPECT_NEAR(split_order_discounts(pass_of(1, 1), 100, 40), -1.5, 1e-9);
  const std::vector<cgrepos_rec> source = rows_of("12345");
  ASSERT_EQ(source.size(), 1u);
  EXPECT_NEAR(source[0].chg_value, 8.5, 1e-9);
  EXPECT_NEAR(std::atof(source[0].rateval), 8.5, 1e-9);
  const std::vector<cgrepos_rec> back = rows_of("12345/1");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0].chg_value, 1.5, 1e-9);
  char kept[121] = "S1  12345        100001";
  char row[40] = {};
  ASSERT_EQ(FileRead(1108, 1, "D", 1, kept, 0, row, 0), 1);
  // Starts at -1, so a value that was not copied cannot pass for a cleared share. The copy is
  // bytewise because the row is a plain character buffer with the double at offset 32.
  double moved = -1;
  std::memcpy(&moved, row + 32, sizeof moved);
  EXPECT_EQ(moved, 0) << "a share that moved is cleared";
  char gone[121] = "S1  12345        200001";
  EXPECT_EQ(FileRead(1108, 1, "D", 1, gone, 0, row, 0), 0) << "a share that did not move is deleted";
}
