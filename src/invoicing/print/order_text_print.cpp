// The texts of an order and of its lines printed into the line blocks of
// an invoice.
#include "src/invoicing/print/order_text_print.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/common/lines/line_texts.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

// Both reads in order_text_rows must use the same instance, since the second continues from where
// the first stood.
constexpr int read_instance = 1;

enum class text_kind { delivery, invoice_header, line_extra };

// The delivery and invoice header tables share one row layout and differ only in their file. The
// line extra table is returned after the switch, so that every path returns a value.
text_table order_text_print_table_of(text_kind kind) {
  switch (kind) {
    case text_kind::delivery:
      return {ophtxt_file, 10, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
              offsetof(order_text_rec, text)};
    case text_kind::invoice_header:
      return {opihtxt_file, 10, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
              offsetof(order_text_rec, text)};
    case text_kind::line_extra:
      break;
  }
  return {opxtxt_file, 14, sizeof(opxtxt_rec), offsetof(opxtxt_rec, print_code), offsetof(opxtxt_rec, text)};
}

// Whether a row of that document type goes on an invoice.
bool printed_code(text_kind kind, const std::string& code) {
  // The comparison is exact on the trimmed code, so "DI" in capitals does not print. A blank code
  // passes for the two header kinds but never for line extra texts.
  if (code == "di" || code == "ds") return true;
  if (kind == text_kind::delivery && code == "d") return true;
  return kind != text_kind::line_extra && code.empty();
}

// The line type is tested before the bundle marker, so a line with 'B' in both prints as a bundle
// header. Null is accepted for either.
const char* text_block(const char* line_type, const char* bundle_marker) {
  if (line_type && std::toupper(static_cast<unsigned char>(line_type[0])) == 'B') return "line_details_bh";
  if (bundle_marker && std::toupper(static_cast<unsigned char>(bundle_marker[0])) == 'B') return "line_details_bd";
  return "line_details";
}

// Printing happens inside the read loop of order_text_rows: each row that passes is printed before
// the next one is read.
void print_texts(invoice_run& run, text_kind kind, const char* owner, const char* line_type,
                 const char* bundle_marker) {
  const char* block = text_block(line_type, bundle_marker);
  const char* field = kind == text_kind::line_extra ? "extra_text" : "header_text";
  order_text_rows(
      order_text_print_table_of(kind), owner, [kind](const std::string& code) { return printed_code(kind, code); },
      [&](const std::string& text) {
        // Each text is a block of its own with a single field, so it always takes field number 1.
        usefield(1, field, 0, text.c_str(), "");
        printout(block, 1);
        while (*Getprinterr() == -1) {
          page_overflow(run);
          // Field 1 is bound again because page_overflow has run since, and the retry must print
          // this text whatever was bound meanwhile.
          usefield(1, field, 0, text.c_str(), "");
          printout(block, 1);
        }
      });
}

}  // namespace

// The header text table is the delivery one, not that of the invoice header texts.
text_table order_header_text_table() { return order_text_print_table_of(text_kind::delivery); }

text_table line_extra_text_table() { return order_text_print_table_of(text_kind::line_extra); }

void order_text_rows(text_table table, const char* owner, const std::function<bool(const std::string&)>& printed,
                     const std::function<void(const std::string&)>& print_one) {
  char key[121];
  // Order numbers stand right-aligned in the text tables, line keys as given.
  if (table.owner_width == 14)
    std::snprintf(key, sizeof key, "%-14.14s", owner);
  else
    std::snprintf(key, sizeof key, "%10.10s", owner);
  // Kept apart from key, which is handed to every read. The formats above pad and cut to the owner
  // width, so the prefix has exactly 10 or 14 characters.
  const std::string prefix(key, static_cast<std::size_t>(table.owner_width));
  char row[128] = {};
  // Rows of one owner stand together in key order, so the loop ends at the first row with another
  // prefix or when no row is left.
  for (int found = FileReadFrom(table.file, read_instance, 1, key, row);
       found && prefix.compare(0, prefix.size(), row, prefix.size()) == 0;
       found = FileRead(table.file, read_instance, "N", 1, key, 0, row, 0)) {
    // The row is read as raw bytes and its fields are picked by the table's offsets: 3 characters
    // of document type and 70 of text.
    const std::string code = trim_right(column(row + table.code_offset, 3));
    const std::string text = trim_right(column(row + table.text_offset, 70));
    if (printed(code) && !text.empty()) print_one(text);
  }
}

void order_texts_print(invoice_run& run, const char* order_no, const char* line_type, const char* bundle_marker) {
  print_texts(run, text_kind::delivery, order_no, line_type, bundle_marker);
}

void invoice_header_texts_print(invoice_run& run, const char* order_no, const char* line_type,
                                const char* bundle_marker) {
  print_texts(run, text_kind::invoice_header, order_no, line_type, bundle_marker);
}

// The line key is 10 characters of order number and 4 of line number, which fills the owner width
// of 14.
void line_extra_texts_print(invoice_run& run, const char* line_key, const char* line_type, const char* bundle_marker) {
  print_texts(run, text_kind::line_extra, line_key, line_type, bundle_marker);
}
