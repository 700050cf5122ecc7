// The order work file "CYCLOR": fixed-column text lines that carry the lines
// of the selected standard orders from generate orders to the order load.
// One column table serves the writer and the reader.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Columns in the order they stand on a line.
enum work_column : int {
  wc_order_no,        // standard-order number; with the customer, the group key
  wc_customer,
  wc_order_date,      // dd/mm/yy
  wc_required_date,
  wc_customer_order,
  wc_warehouse,       // tells service, comment and stock lines apart
  wc_product,         // product or service code, or comment text
  wc_quantity,
  wc_net_price,
  wc_list_price,
  wc_discount,
  wc_description,
  wc_produce_invs,
  wc_month,
  wc_order_discount,
  wc_unit,
  wc_cost,
  wc_project_code,
  wc_cost_code,
  work_column_count
};

enum class work_format {
  text,      // left-aligned, blank-padded, cut to the width
  quantity,  // right-aligned, the quantity decimals
  amount     // right-aligned, two decimals
};

struct work_column_def {
  int first;  // 1-based character column
  int width;
  work_format format;
};

inline constexpr std::array<work_column_def, work_column_count> work_file_layout{{
    {1, 10, work_format::text},       // order number
    {11, 8, work_format::text},       // customer
    {19, 8, work_format::text},       // order date
    {27, 8, work_format::text},       // required date
    {35, 20, work_format::text},      // customer order reference
    {55, 2, work_format::text},       // warehouse
    {57, 20, work_format::text},      // product
    {77, 10, work_format::quantity},  // quantity
    {87, 10, work_format::amount},    // net price
    {97, 10, work_format::amount},    // list price
    {107, 10, work_format::amount},   // discount percentage
    {117, 40, work_format::text},     // description
    {157, 1, work_format::text},      // produce invoices
    {158, 3, work_format::text},      // month text
    {161, 10, work_format::amount},   // order discount
    {171, 10, work_format::text},     // unit of sale
    {181, 10, work_format::amount},   // unit cost
    {191, 10, work_format::text},     // project code
    {201, 10, work_format::text},     // cost (expense or revenue) code
}};

inline constexpr int work_template_length = 210;  // a line of a standard order
inline constexpr int work_comment_length = 190;   // a trailing comment: no project columns
inline constexpr int work_line_max = 599;         // longest line the load reads

namespace work_layout_check {
constexpr bool columns_follow_on() {
  int next = 1;
  for (const work_column_def& column : work_file_layout) {
    if (column.first != next) return false;
    next = column.first + column.width;
  }
  return next == work_template_length + 1;
}
static_assert(columns_follow_on(), "work-file columns must follow on without gaps");
static_assert(work_file_layout[wc_warehouse].first == 55);
static_assert(work_file_layout[wc_quantity].first == 77);
static_assert(work_file_layout[wc_description].first == 117);
static_assert(work_file_layout[wc_project_code].first == work_comment_length + 1);
}  // namespace work_layout_check

// The file's name for a run: "opi%d.s" of the run's unique number.
std::string work_file_name(int unique_number);

// The values written on one line.
struct work_line {
  std::string order_no;
  std::string customer;
  std::string order_date;
  std::string required_date;
  std::string customer_order;
  std::string warehouse;
  std::string product;
  double quantity = 0;
  double net_price = 0;
  double list_price = 0;
  double discount = 0;
  std::string description;
  std::string produce_invs;
  std::string month;
  double order_discount = 0;
  std::string unit;
  double cost = 0;
  std::string project_code;
  std::string cost_code;
};

// A line of a standard order runs to column 210; the trailing comment after a
// template's lines stops at column 190.
enum class work_line_shape { template_line, trailing_comment };

// The trailing comment of a template: the template line's order, customer,
// dates, reference, produce-invoices flag and month text, warehouse "di",
// the text as its description and zero in every number.
work_line work_trailing_comment(const work_line& template_values, std::string_view text);

// Formats one line, its line feed included, into out. quantity_decimals is
// the "STQTYDEC" value (below 0 taken as 0). Returns 1, or 0 with out empty
// when a number does not fit its ten columns (it would shift every column
// after it).
int work_line_write(const work_line& values, work_line_shape shape, int quantity_decimals,
                    std::string& out);

// The texts of a line's columns as read back: each column holds the
// characters present, up to its width (a line too short for a column leaves
// it empty); a last line feed is ignored. A comment warehouse code in capitals
// ("D ", "DI", "DX") is lower-cased.
struct work_fields {
  std::array<std::string, work_column_count> column;
  const std::string& operator[](work_column which) const { return column[which]; }
};
work_fields work_line_read(std::string_view line);

// How the load treats a line: two blanks in the warehouse column make a
// service line, "d ", "di" or "dx" a comment line, anything else a stock line.
enum class work_line_kind { service, comment, stock };
work_line_kind work_kind(const work_fields& fields);

// The text of a comment line: the product column when it is not blank,
// otherwise the description column.
std::string work_comment_text(const work_fields& fields);

// A numeric column as a number: 1 with *value set when it holds a plain
// decimal number (blanks around it, an optional sign, digits with at most
// one point), 0 when it is empty or blank, -1 when it holds anything else.
int work_column_number(std::string_view column, double* value);
