// Small texts of the invoice print: payment-type descriptions, a text
// placed into a layout, and the log of a customer without bank details.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/cheques/details/payment_types.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/salesledger/tables/slcust_table.h"

// Holds separate helpers for the invoice print: a payment type lookup, a routine that places text
// in a layout, and the log form for a customer. The lookup pads its code to 4 characters, treats a
// null code as blank and returns an empty text when the read fails.
std::string paytype_description(const char* code) {
  char key[8];
  std::snprintf(key, sizeof key, "%-4.4s", code ? code : "");
  paytype_rec row{};
  paytype_xstruct extension{};
  if (!read_paytype(key, &row, &extension)) return "";
  return column(row.description);
}

// Writes no terminating NUL and leaves unfilled positions as they were, so the destination must
// already be laid out and reach position + count - 1.
void place_text(const char* mode, const char* source, char* destination, int count, int position) {
  if (count <= 0 || position < 1) return;
  const int length = static_cast<int>(std::strlen(source));
  char* to = destination + position - 1;
  if (mode && mode[0] == 'l') {
    for (int i = 0; i < count && i < length; ++i) to[i] = source[i];
    return;
  }
  const int taken = length < count ? length : count;
  // With "12345", count 3 and position 5, "345" goes to positions 5 to 7. With "12" and count 5,
  // the two characters take the last two of the five places.
  for (int i = 0; i < taken; ++i) to[count - taken + i] = source[length - taken + i];
}

void bank_log_form(const slcust_rec& customer) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  // Without a system print file nothing is logged and the caller is not told.
  if (!log) return;
  useprint("log_form", log);
  const std::string number = column(customer.customer), alpha = column(customer.alpha), name = column(customer.name);
  printfld("header", "date", Getsysdate(), "time", Getsystime(), "username", ch_getuser(), "custno", number.c_str(),
           "alpha", alpha.c_str(), "name", name.c_str(), 0);
  endprint("log_form");
  sysclose(log);
}
