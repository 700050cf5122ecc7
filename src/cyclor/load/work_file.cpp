// The order work file: its name, and writing and cutting one line through
// the column table.
#include "src/cyclor/load/work_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"

namespace {

// Turns a work_line into one fixed-width text line and cuts such a line back into strings, both
// driven by work_file_layout. Writing appends the columns in table order and takes each value from
// text_value or number_value by the column's format; reading goes to each column's own start
// position, so the table's positions must equal the running sum of its widths. work_kind and
// work_comment_text then work on the cut fields, and numbers stay text until work_column_number
// converts them.
std::string_view text_value(const work_line& values, work_column column) {
  switch (column) {
    case wc_order_no: return values.order_no;
    case wc_customer: return values.customer;
    case wc_order_date: return values.order_date;
    case wc_required_date: return values.required_date;
    case wc_customer_order: return values.customer_order;
    case wc_warehouse: return values.warehouse;
    case wc_product: return values.product;
    case wc_description: return values.description;
    case wc_produce_invs: return values.produce_invs;
    case wc_month: return values.month;
    case wc_unit: return values.unit;
    case wc_project_code: return values.project_code;
    case wc_cost_code: return values.cost_code;
    default: return {};
  }
}

// A text column gives 0 here, as a number column gives an empty text in text_value. A new column
// therefore needs its case in the function its table format leads to, or it is written as 0 or
// blanks with no refusal.
double number_value(const work_line& values, work_column column) {
  switch (column) {
    case wc_quantity: return values.quantity;
    case wc_net_price: return values.net_price;
    case wc_list_price: return values.list_price;
    case wc_discount: return values.discount;
    case wc_order_discount: return values.order_discount;
    case wc_cost: return values.cost;
    default: return 0;
  }
}

// "%-w.ws": cut to the width, padded with blanks.
void append_text(std::string& out, std::string_view text, int width) {
  const std::size_t size = static_cast<std::size_t>(width);
  if (text.size() >= size) {
    out.append(text.substr(0, size));
  } else {
    out.append(text);
    out.append(size - text.size(), ' ');
  }
}

// "%w.df": right-aligned; refused when the number needs more than the width.
bool append_number(std::string& out, double value, int width, int decimals) {
  char buffer[512];
  const int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  // The width is only a minimum for snprintf, so a longer result means the number does not fit: at
  // width 8 with 2 decimals 12345.67 passes and 123456.78 is refused. Cutting it would store a
  // different number, and letting it run over would shift the columns after it.
  if (length != width) return false;
  out.append(buffer, static_cast<std::size_t>(length));
  return true;
}

}  // namespace

std::string work_file_name(int unique_number) {
  char name[32];
  std::snprintf(name, sizeof name, "opi%d.s", unique_number);
  return name;
}

// The text goes into the description and the template's product is not carried over, because
// work_comment_text prefers a product column that is filled.
work_line work_trailing_comment(const work_line& template_values, std::string_view text) {
  work_line comment;
  comment.order_no = template_values.order_no;
  comment.customer = template_values.customer;
  comment.order_date = template_values.order_date;
  comment.required_date = template_values.required_date;
  comment.customer_order = template_values.customer_order;
  comment.warehouse = "di";
  comment.description = text;
  comment.produce_invs = template_values.produce_invs;
  comment.month = template_values.month;
  return comment;
}

int work_line_write(const work_line& values, work_line_shape shape, int quantity_decimals,
                    std::string& out) {
  out.clear();
  const int decimals = quantity_decimals < 0 ? 0 : quantity_decimals;
  // Other shapes stop before the project code, so that column and those after it must stay last in
  // the enumeration.
  const int end = shape == work_line_shape::template_line ? work_column_count : wc_project_code;
  for (int index = 0; index < end; ++index) {
    const auto column = static_cast<work_column>(index);
    const work_column_def& def = work_file_layout[column];
    bool fits = true;
    switch (def.format) {
      case work_format::text: append_text(out, text_value(values, column), def.width); break;
      case work_format::quantity:
        fits = append_number(out, number_value(values, column), def.width, decimals);
        break;
      case work_format::amount:
        fits = append_number(out, number_value(values, column), def.width, 2);
        break;
    }
    if (!fits) {
      // A line is written whole or not at all: the columns already appended are dropped and 0
      // tells the caller so.
      out.clear();
      return 0;
    }
  }
  out.push_back('\n');
  return 1;
}

work_fields work_line_read(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  work_fields fields;
  for (int index = 0; index < work_column_count; ++index) {
    const work_column_def& def = work_file_layout[index];
    const std::size_t start = static_cast<std::size_t>(def.first - 1);
    // A column that starts past the end of a short line stays empty, and one the line ends within
    // is cut short, not padded.
    if (start < line.size()) fields.column[index] = line.substr(start, def.width);
  }
  std::string& warehouse = fields.column[wc_warehouse];
  // The comment codes are folded to lower case here because work_kind compares only the lower-case
  // forms; other warehouses keep their case.
  if (warehouse == "D " || warehouse == "DI" || warehouse == "DX") {
    for (char& c : warehouse) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return fields;
}

work_line_kind work_kind(const work_fields& fields) {
  const std::string& warehouse = fields[wc_warehouse];
  // Two blanks are required: an empty warehouse, left by a line too short to reach the column,
  // falls through to stock.
  if (warehouse == "  ") return work_line_kind::service;
  if (warehouse == "d " || warehouse == "di" || warehouse == "dx") return work_line_kind::comment;
  return work_line_kind::stock;
}

std::string work_comment_text(const work_fields& fields) {
  return blank(fields[wc_product]) ? fields[wc_description] : fields[wc_product];
}

// Returns 1 with the number stored, 0 for a blank column and -1 for text that is no plain decimal
// number; value is written only with 1. " -12.50 " gives -12.5, while "1 2", "1e5" and "5-" give
// -1.
int work_column_number(std::string_view column, double* value) {
  const std::size_t first = column.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::size_t last = column.find_last_not_of(' ');
  std::string_view text = column.substr(first, last - first + 1);

  std::string_view digits = text;
  // Only one sign is taken off, so a second one, as in "+-5", is met in the loop and refused.
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  int digit_count = 0;
  int points = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') {
      ++digit_count;
    } else if (c == '.') {
      ++points;
    } else {
      return -1;
    }
  }
  // Refuses a sign or a point standing alone, and a text such as "1.2.3".
  if (digit_count == 0 || points > 1) return -1;

  // from_chars takes no leading "+".
  if (text.front() == '+') text.remove_prefix(1);
  double number = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
  // A number out of a double's range fails here although its characters passed the loop.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return -1;
  store_unaligned(value, number);
  return 1;
}
