// The net value of a purchase document line.
#include "src/purchasing/requisition_line_value.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/tax/registers/vat_document.h"

namespace {

// Works out the net value of a purchase line by reading its row by key, forming the gross amount
// and taking off the VAT that vat_in_gross finds in it. The document type picks the reader: one
// sums requisition rows, the other reads a single order line. Text fields are copied up to their
// width, as they may lack a terminator.
std::string requisition_line_value_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// The requisition line key: number 10 and line number 4.
constexpr std::size_t key_length = 14;

double requisition_value(const std::string& wanted) {
  char key[121];
  char padded[key_length + 1];
  // Pads or cuts the key to 14 characters, so that a short key still matches the space-padded row.
  std::snprintf(padded, sizeof padded, "%-14.14s", wanted.c_str());
  const std::string key_of_line(padded, key_length);
  std::snprintf(key, sizeof key, "%s", wanted.c_str());
  double value = 0;
  poreqd_rec line{};
  for (const char* mode = "D"; FileRead(poreqd_file, 1, mode, 1, key, 0, &line, 0); mode = "N") {
    // Reading on can pass the wanted line. The comparison runs from the number's 10 bytes into the
    // first 4 of line_number, which follows it directly.
    if (std::string(line.requisition_number, key_length) != key_of_line) break;
    value += line.gross_amount - vat_in_gross(line.gross_amount, requisition_line_value_field(line.vat_code, 3).c_str());
  }
  return value;
}

double order_line_value(const std::string& wanted) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted.c_str());
  podet_rec line{};
  if (!FileRead(podet_file, 1, "D", 1, key, 0, &line, 0)) return 0;
  // For example, 3 ordered at 20.00 is 60.00 gross; if 10.00 of that is VAT, the result is 50.00.
  const double gross = line.qty_ordered * line.unit_price;
  return gross - vat_in_gross(gross, requisition_line_value_field(line.vat_code, 3).c_str());
}

}  // namespace

// A null key is read as empty text, and a null document type goes to the order line.
double requisition_line_net_value(const char* document_type, const char* line_key) {
  const std::string key(line_key ? line_key : "");
  return document_type && document_type[0] == 'R' ? requisition_value(key) : order_line_value(key);
}
