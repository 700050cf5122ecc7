// The legal-paper ship note's goods value from the order's lines, and the
// instalment fields its heading declares from the payment list.
#include "src/despatch/notes/ship/ship_note_legal_fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/tax/legal_paper/legal_paper_lists.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Type, net price, allocated quantity and bundle mark of a line.
std::string line_row(const char* order, int line, const char* type, double price, double allocated,
                     const char* bundle = "") {
  // The line number is padded to four characters, so 1 becomes "   1", the width it has in the
  // record key.
  char text[300];
  std::snprintf(text, sizeof text, "row\n  order_no \"%s\"\n  lineno \"%4d\"\n  16 \"%s\"\n  234 %.2f\n  210 %.2f\n", order,
                line, type, price, allocated);
  std::string row = text;
  if (*bundle) row += std::string("  732 \"") + bundle + "\"\n";
  return row;
}

// The rows give 0000100 neighbours on both sides, so a walk that starts early or stops late
// changes its total. Order 00001001 begins with the same seven characters: matching on that prefix
// alone would add its 1000 and give 1040, not 40.
const std::string order_lines = "table opdet.m\n" + line_row("0000099", 1, "P", 100, 1) +
                                line_row("0000100", 1, "P", 10, 3) + line_row("0000100", 2, "C", 50, 1) +
                                line_row("0000100", 3, "S", 2.5, 4) + line_row("0000100", 4, "P", 7, 2, "B   1") +
                                line_row("0000200", 1, "C", 9, 9) + line_row("00001001", 1, "P", 1000, 1);

// A line counts as net price times allocated quantity: 10 x 3 and 2.5 x 4 for 0000100, leaving out
// the comment's 50 and the component's 7 x 2.
TEST(OrderLineValueTotal, CountsTheOrdersOwnGoodsLines) {
  fixture::RunCompany company(order_lines, "order_line_value_total");
  const int handle = FileHandle(opdet_file, 0);
  const struct {
    const char* order;
    double total;
  } cases[] = {
      {"0000100", 40},   // 30 + 10; the comment and the bundle component count nothing
      {"0000200", 0},    // comments only
      {"0000300", 0},    // no lines
      {"00001001", 1000},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(order_line_value_total(c.order, handle), c.total) << c.order;
}

// A line that cannot be read ends the run rather than give the notes a
// base amount short of it (the walk once ended there quietly).
TEST(OrderLineValueTotal, ALineThatCannotBeReadEndsTheRun) {
  // The fast style forks at EXPECT_EXIT, so the child inherits the company already built, its
  // damaged row and the open handle.
  GTEST_FLAG_SET(death_test_style, "fast");
  fixture::RunCompany company(order_lines, "order_line_value_damaged", {}, "<ENTER>\n");
  EXPECT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE k1 = CAST('0000100      3' AS BLOB)"), 1);
  const int handle = FileHandle(opdet_file, 0);
  EXPECT_DOUBLE_EQ(order_line_value_total("0000099", handle), 100);  // another order's lines still read
  EXPECT_EXIT(
      {
        order_line_value_total("0000100", handle);
        std::exit(9);  // the run went on
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
}

// Owns the list and frees it when the test ends. Payment 1 is 01/03/25, 1234.50, code A; payment 2
// is 02/03/25, 2469.00, code B. Ask for four at most, as there are four codes.
struct PaymentList {
  LinkedList list{};
  explicit PaymentList(int instalments) {
    list_create_unique(&list, sizeof(lp_payment_entry), 3);
    const char* codes[] = {"A", "B", "C", "D"};
    for (int i = 0; i < instalments; ++i) {
      lp_payment_entry entry{};
      std::snprintf(entry.sequence, sizeof entry.sequence, "%03d", i + 1);
      std::snprintf(entry.date, sizeof entry.date, "0%d/03/25", i + 1);
      entry.amount = 1234.5 * (i + 1);
      std::snprintf(entry.code, sizeof entry.code, "%s", codes[i]);
      list_write(&list, &entry);
    }
  }
  ~PaymentList() { list_free(&list); }
};

// Field numbers start at 1. A number with nothing bound is skipped, so a result shorter than count
// reveals a gap.
std::vector<std::string> bound_fields(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) {
    std::string name;
    int subscript = 0;
    if (BoundField(n, &name, &subscript)) names.push_back(name);
  }
  return names;
}

// Three due dates, two amounts and one sequence make 6 new fields, and 5 + 6 gives 11. They are
// declared instalment by instalment, each kind dropping out once its count is used up; the fourth
// payment gets none.
TEST(LpPaymentFields, DeclaresAsManyInstalmentsAsTheHeadingHoldsOfEachKind) {
  fixture::RunCompany company("system STVALDEC \"2\"\n", "lp_payment_fields");
  PaymentList payments(4);
  lp_instalment_fields fields;
  fields.due_date_count = 3;
  fields.amount_count = 2;
  fields.sequence_count = 1;
  int count = 5;  // fields declared before
  // Numbers 1 to 5 are taken first, so the new fields must follow on from count.
  for (int n = 1; n <= count; ++n) usefield(n, "earlier", 0, "", "");
  EXPECT_EQ(lp_payment_fields(&fields, &payments.list, &count), 0);
  EXPECT_EQ(count, 11);
  const std::vector<std::string> expected = {"due_date1_lp", "cp_amount1_lp", "sequence_no1_lp", "due_date2_lp",
                                             "cp_amount2_lp", "due_date3_lp"};
  const std::vector<std::string> names = bound_fields(count);
  // Fatal, because begin() + 5 below would run past the end of a shorter list.
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(names.begin() + 5, names.end()), expected);
  EXPECT_STREQ(fields.due_dates[2], "03/03/25");
  EXPECT_STREQ(fields.amounts[0], "             1234.50");  // "STVALDEC" 2, right-aligned in 20
  EXPECT_STREQ(fields.amounts[1], "             2469.00");
  // The code follows the slash, not the payment's own sequence 001.
  EXPECT_STREQ(fields.sequences[0], "/A");
}

TEST(LpPaymentFields, AnEmptyListDeclaresNothing) {
  fixture::RunCompany company("system STVALDEC \"2\"\n", "lp_payment_fields_empty");
  PaymentList payments(0);
  lp_instalment_fields fields;
  // There is room for twelve of each kind, so only the empty list can keep count at 0.
  fields.due_date_count = fields.amount_count = fields.sequence_count = 12;
  int count = 0;
  lp_payment_fields(&fields, &payments.list, &count);
  EXPECT_EQ(count, 0);
}

}  // namespace
