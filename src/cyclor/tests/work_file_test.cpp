// The order work file: exact columns of written lines, round trips through
// the reader, and what short or non-numeric lines read as.
#include <gtest/gtest.h>

#include <string>

#include "src/cyclor/load/work_file.h"

namespace {

// Columns first..last (1-based, inclusive) of a line.
std::string columns(const std::string& line, int first, int last) {
  // Column 1 is offset 0, so columns 55 to 56 are substr(54, 2). A first column beyond the end of
  // the line makes substr throw, so the tests check the line's length or the write's result
  // beforehand.
  return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// The stock line the writer tests start from and then vary. Order number, customer and product
// come already padded to their column widths, while customer order, description and unit are
// shorter, so the writer has to pad those itself.
work_line widget_line() {
  work_line line;
  line.order_no = "STD001    ";
  line.customer = "CUST01  ";
  line.order_date = "01/01/25";
  line.required_date = "01/01/25";
  line.customer_order = "PO-STD001";
  line.warehouse = "01";
  line.product = "WIDGET              ";
  line.quantity = 5.0 * 2;
  line.net_price = 9.0;
  line.list_price = 10.0;
  line.discount = -10.0;
  line.description = "Widget";
  line.produce_invs = "Y";
  line.month = "FEB";
  line.order_discount = 0.0;
  line.unit = "EACH";
  line.cost = 6.0;
  return line;
}

// The number goes in without leading zeros, and 0 is written like any other.
TEST(WorkFile, NameCarriesTheRunNumber) {
  EXPECT_EQ(work_file_name(4711), "opi4711.s");
  EXPECT_EQ(work_file_name(0), "opi0.s");
}

TEST(WorkFileWriter, TemplateLineHasEveryColumnInPlace) {
  std::string out;
  // The third argument is the number of decimals of the quantity column alone; the prices,
  // discounts and cost keep two whatever it is.
  ASSERT_EQ(work_line_write(widget_line(), work_line_shape::template_line, 2, out), 1);
  const std::string expected =
      "STD001    CUST01  01/01/2501/01/25PO-STD001           01WIDGET                   10.00"
      "      9.00     10.00    -10.00Widget                                  YFEB      0.00"
      "EACH            6.00" +
      std::string(20, ' ') + "\n";
  EXPECT_EQ(out, expected);
  // 210 columns and the newline. The last twenty are the project and cost codes, blank here but
  // still written.
  EXPECT_EQ(out.size(), static_cast<std::size_t>(work_template_length + 1));
}

TEST(WorkFileWriter, CommentTemplateLineAndTrailingComment) {
  work_line note = widget_line();
  // Warehouse "di" makes this a comment: the text stands in the description, and the product stays
  // blank.
  note.warehouse = "di";
  note.product = "";
  note.quantity = note.net_price = note.list_price = note.discount = note.cost = 0;
  note.unit = "";
  note.description = "Deliver to goods-in";
  std::string out;
  ASSERT_EQ(work_line_write(note, work_line_shape::template_line, 2, out), 1);
  EXPECT_EQ(columns(out, 55, 56), "di");
  EXPECT_EQ(columns(out, 117, 156), "Deliver to goods-in" + std::string(21, ' '));

  // The trailing comment is derived from a stock line. It keeps the order's heading in columns 1
  // to 54 and the "YFEB" of columns 157 to 160, while warehouse and description are replaced,
  // product and unit blanked and the numbers set to zero.
  const work_line trailing = work_trailing_comment(widget_line(), "Recurring order 01/01/25 to 31/01/25");
  ASSERT_EQ(work_line_write(trailing, work_line_shape::trailing_comment, 3, out), 1);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(work_comment_length + 1));
  EXPECT_EQ(columns(out, 1, 54), "STD001    CUST01  01/01/2501/01/25PO-STD001           ");
  EXPECT_EQ(columns(out, 55, 56), "di");
  EXPECT_EQ(columns(out, 57, 76), std::string(20, ' '));
  // Three decimals for the quantity, as asked for in the call, against two in the amounts that
  // follow.
  EXPECT_EQ(columns(out, 77, 86), "     0.000");
  EXPECT_EQ(columns(out, 87, 116), "      0.00      0.00      0.00");
  EXPECT_EQ(columns(out, 117, 156), "Recurring order 01/01/25 to 31/01/25    ");
  EXPECT_EQ(columns(out, 157, 160), "YFEB");
  EXPECT_EQ(columns(out, 161, 170), "      0.00");
  EXPECT_EQ(columns(out, 171, 180), std::string(10, ' '));
  EXPECT_EQ(columns(out, 181, 190), "      0.00");
  EXPECT_EQ(out.back(), '\n');
}

TEST(WorkFileWriter, WidthsDecimalsAndProjectColumns) {
  work_line line = widget_line();
  line.quantity = 1.5 * 2;
  // Text too long for its column is cut, not refused: 45 characters become 40 here, and the twelve
  // of the project code become ten. Otherwise the columns to the right would shift.
  line.description = std::string(45, 'D');
  line.project_code = "PROJECT-0001";
  line.cost_code = "REV";
  std::string out;
  ASSERT_EQ(work_line_write(line, work_line_shape::template_line, 3, out), 1);
  EXPECT_EQ(columns(out, 77, 86), "     3.000");
  EXPECT_EQ(columns(out, 117, 156), std::string(40, 'D'));
  EXPECT_EQ(columns(out, 157, 157), "Y");
  EXPECT_EQ(columns(out, 191, 210), "PROJECT-00REV       ");

  // Numbers round as printf does, to the column's decimals.
  line.net_price = 2.345678;
  line.quantity = 7;
  ASSERT_EQ(work_line_write(line, work_line_shape::template_line, 0, out), 1);
  EXPECT_EQ(columns(out, 87, 96), "      2.35");
  EXPECT_EQ(columns(out, 77, 86), "         7");
  // A negative number of decimals counts as none. Handed straight to printf it would mean the
  // default of six, giving "7.000000".
  ASSERT_EQ(work_line_write(line, work_line_shape::template_line, -1, out), 1);
  EXPECT_EQ(columns(out, 77, 86), "         7");
}

// Unlike text, a number is never cut, since losing digits would leave a different but believable
// amount.
TEST(WorkFileWriter, RefusesANumberWiderThanItsColumn) {
  std::string out;
  work_line line = widget_line();
  line.net_price = -999999.99;  // exactly ten characters
  ASSERT_EQ(work_line_write(line, work_line_shape::template_line, 2, out), 1);
  EXPECT_EQ(columns(out, 87, 96), "-999999.99");

  line.net_price = 12345678.9;
  // "12345678.90" takes eleven characters. The string still holds the line written before, so the
  // refusal must also empty it.
  EXPECT_EQ(work_line_write(line, work_line_shape::template_line, 2, out), 0);
  EXPECT_TRUE(out.empty());

  // Starts again from the plain line, so that only the quantity is too wide in the next call.
  line = widget_line();
  EXPECT_EQ(work_line_write(line, work_line_shape::template_line, 9, out), 0);  // "10.000000000"
  EXPECT_TRUE(out.empty());
}

TEST(WorkFileReader, RoundTripGivesBackEveryColumn) {
  work_line line = widget_line();
  line.project_code = "PRJ1";
  line.cost_code = "REV1";
  std::string out;
  ASSERT_EQ(work_line_write(line, work_line_shape::template_line, 2, out), 1);
  // The line goes in with its newline, which must not end up in the last column. Columns come back
  // with their padding, so callers comparing codes have to allow for the blanks.
  const work_fields fields = work_line_read(out);

  EXPECT_EQ(fields[wc_order_no], "STD001    ");
  EXPECT_EQ(fields[wc_customer], "CUST01  ");
  EXPECT_EQ(fields[wc_order_date], "01/01/25");
  EXPECT_EQ(fields[wc_required_date], "01/01/25");
  EXPECT_EQ(fields[wc_customer_order], "PO-STD001" + std::string(11, ' '));
  EXPECT_EQ(fields[wc_warehouse], "01");
  EXPECT_EQ(fields[wc_product], "WIDGET" + std::string(14, ' '));
  EXPECT_EQ(fields[wc_description], "Widget" + std::string(34, ' '));
  EXPECT_EQ(fields[wc_produce_invs], "Y");
  EXPECT_EQ(fields[wc_month], "FEB");
  EXPECT_EQ(fields[wc_unit], "EACH      ");
  EXPECT_EQ(fields[wc_project_code], "PRJ1      ");
  EXPECT_EQ(fields[wc_cost_code], "REV1      ");
  EXPECT_EQ(work_kind(fields), work_line_kind::stock);

  const struct {
    work_column column;
    double value;
  } numbers[] = {{wc_quantity, 10.0}, {wc_net_price, 9.0},     {wc_list_price, 10.0},
                 {wc_discount, -10.0}, {wc_order_discount, 0.0}, {wc_cost, 6.0}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.column);
    // Starts at a value none of the columns holds; starting at 0 would hide an order discount that
    // was never stored.
    double value = -1;
    EXPECT_EQ(work_column_number(fields[n.column], &value), 1);
    EXPECT_EQ(value, n.value);
  }
}

TEST(WorkFileReader, ShortAndEmptyLinesLeaveColumnsEmpty) {
  const work_fields empty = work_line_read("");
  for (const std::string& column : empty.column) EXPECT_EQ(column, "");
  // An absent warehouse reads as stock, whereas one of two blanks, as in the short line below,
  // reads as service.
  EXPECT_EQ(work_kind(empty), work_line_kind::stock);

  // Ends inside the product column: the product holds what is present.
  const std::string short_line = "STD001    CUST01  01/01/2501/01/25PO-STD001             WIDG\n";
  const work_fields fields = work_line_read(short_line);
  EXPECT_EQ(fields[wc_customer], "CUST01  ");
  EXPECT_EQ(fields[wc_warehouse], "  ");
  EXPECT_EQ(fields[wc_product], "WIDG");
  EXPECT_EQ(fields[wc_quantity], "");
  EXPECT_EQ(fields[wc_cost_code], "");
  EXPECT_EQ(work_kind(fields), work_line_kind::service);
  double value = 42;
  // An empty column is reported as 0 and leaves the caller's value alone, so a default set
  // beforehand survives.
  EXPECT_EQ(work_column_number(fields[wc_quantity], &value), 0);
  EXPECT_EQ(value, 42);

  // Characters past column 210 belong to no column.
  const work_fields long_line = work_line_read(std::string(210, 'x') + "tail");
  EXPECT_EQ(long_line[wc_cost_code], std::string(10, 'x'));
}

TEST(WorkFileReader, CommentLinesAndTheirText) {
  // Exactly 54 columns, so whatever is appended starts in the warehouse column.
  const std::string prefix = "STD001    CUST01  01/01/2501/01/25PO-STD001           ";
  const struct {
    const char* warehouse;
    const char* read_as;
    work_line_kind kind;
  } cases[] = {
      {"di", "di", work_line_kind::comment}, {"DI", "di", work_line_kind::comment},
      {"D ", "d ", work_line_kind::comment}, {"DX", "dx", work_line_kind::comment},
      {"dx", "dx", work_line_kind::comment}, {"  ", "  ", work_line_kind::service},
      {"Di", "Di", work_line_kind::stock},   {"01", "01", work_line_kind::stock},
  };
  // Upper-case comment marks come back in lower case, but "Di" is neither changed nor taken as a
  // comment, so the match is not simply one that ignores case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warehouse);
    const work_fields fields = work_line_read(prefix + c.warehouse);
    EXPECT_EQ(fields[wc_warehouse], c.read_as);
    EXPECT_EQ(work_kind(fields), c.kind);
  }

  const std::string note = "See note" + std::string(12, ' ');
  // The note fills the product's 20 columns and the 40 blanks cover the four number columns, which
  // puts "Long" in the description. A product that isn't blank wins, and its text keeps its
  // trailing blanks.
  const std::string in_product = prefix + "di" + note + std::string(40, ' ') + "Long";
  EXPECT_EQ(work_comment_text(work_line_read(in_product)), note);
  // 60 blanks span the product and the four numbers, so the text falls back to the description.
  const std::string in_description = prefix + "di" + std::string(60, ' ') + "Deliver to goods-in";
  EXPECT_EQ(work_comment_text(work_line_read(in_description)), "Deliver to goods-in");
}

TEST(WorkFileReader, NumericColumns) {
  // Result 1 is a number, 0 a blank column and -1 text that is no number. Exponents, hex, "nan"
  // and "inf" are refused although strtod takes them, as are blanks inside the number; blanks
  // around it are allowed.
  const struct {
    const char* text;
    int result;
    double value;
  } cases[] = {
      {"      9.00", 1, 9.0},   {"    -10.00", 1, -10.0}, {"     3.000", 1, 3.0},
      {"+5", 1, 5.0},           {"5.", 1, 5.0},           {" .5 ", 1, 0.5},
      {"0", 1, 0.0},            {"", 0, 0},               {"          ", 0, 0},
      {"abc", -1, 0},           {"1.2.3", -1, 0},         {"1e3", -1, 0},
      {"- 5", -1, 0},           {"-", -1, 0},             {".", -1, 0},
      {"1 0", -1, 0},           {"nan", -1, 0},           {"inf", -1, 0},
      {"0x10", -1, 0},          {"+-5", -1, 0},           {"5,00", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 99;
    EXPECT_EQ(work_column_number(c.text, &value), c.result);
    // The value is stored only with result 1; in the other cases the 99 must still be there.
    EXPECT_EQ(value, c.result == 1 ? c.value : 99);
  }
}

}  // namespace
