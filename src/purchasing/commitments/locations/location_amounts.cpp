// What a location of a purchase order received or was invoiced.
#include "src/purchasing/commitments/locations/location_amounts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"

namespace {

// Both lookups build a 16-character prefix, walk the file's rows in key 1 order while the prefix
// holds, and keep to rows of the cross reference's order line. They return 0 and leave the
// caller's amount untouched when nothing matches.
constexpr int location_amounts_read_instance = 1;
constexpr std::size_t location_amounts_prefix_length = 16;

template <class Row>
bool same_line(const Row& row, const polocros_rec* cross_reference) {
  return std::strncmp(row.order_no, cross_reference->order_no, sizeof row.order_no) == 0 &&
         std::strncmp(row.line_no, cross_reference->line_no, sizeof row.line_no) == 0;
}

}  // namespace

// The prefix is the text padded to 6 characters and the location reference padded to 10.
int location_receipt_quantity(const char* text, const polocros_rec* cross_reference, double* quantity) {
  char key[121];
  std::snprintf(key, sizeof key, "%-6.6s%-10.10s", text, std::string(cross_reference->reference, 10).c_str());
  // A separate copy to compare with, because key itself is handed to the reads.
  const std::string prefix = key;
  int found = 0;
  polocrec_rec row{};
  for (bool more = FileReadFrom(polocrec_file, location_amounts_read_instance, 1, key, &row);
       more && std::strncmp(row.prefix, prefix.c_str(), location_amounts_prefix_length) == 0;
       more = FileRead(polocrec_file, location_amounts_read_instance, "N", 1, key, 0, &row, 0) != 0)
    if (same_line(row, cross_reference) && blank_text(std::string(row.text, strnlen(row.text, 6)).c_str(), 6)) {
      // The walk goes on after a match, so a later row replaces the quantity: receipts of 5 and
      // then 3 give 3, not 8.
      found = 1;
      *quantity = row.quantity;
    }
  return found;
}

int location_invoice_amount(const char* prefix, const char* by_quantity, const polocros_rec* cross_reference,
                            double* amount) {
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s", prefix);
  const std::string wanted = key;
  polocinv_rec row{};
  for (bool more = FileReadFrom(polocinv_file, location_amounts_read_instance, 1, key, &row);
       more && std::strncmp(row.prefix, wanted.c_str(), location_amounts_prefix_length) == 0;
       more = FileRead(polocinv_file, location_amounts_read_instance, "N", 1, key, 0, &row, 0) != 0)
    if (same_line(row, cross_reference)) {
      *amount = by_quantity && by_quantity[0] == 'Y' ? row.quantity : row.value;
      // Stops at the first match; further invoice rows of the line are not added.
      return 1;
    }
  return 0;
}
