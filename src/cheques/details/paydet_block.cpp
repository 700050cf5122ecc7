// Payment details between the order header, the customer and the block.
#include "src/cheques/details/paydet_block.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/globals/status.h"
#include "src/cheques/held_table.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Byte places of the payment fields in the order header.
namespace header_at {
// The places follow from the widths: the class starts at 594 and its nine bytes end at 603, where
// the sales type begins; the eight-byte amount at 606 ends at 614, where the first payment day
// begins.
constexpr int method = 591, terms_class = 594, sales_type = 603, minimum = 606, charge = 626, description = 725;
constexpr int days[3] = {614, 618, 622};
}  // namespace header_at

// Byte places of the payment fields in the customer row.
namespace customer_at {
// The payment days lie three bytes apart here, against four in the order header, so a full
// three-character day has no room for a terminating zero and must be read by width.
constexpr int method = 746, terms_class = 749, sales_type = 758, minimum = 761, charge = 896;
constexpr int days[3] = {725, 728, 731};
}  // namespace customer_at

// The precision stops the read after width bytes, so a field without a terminating zero does not
// run into its neighbour. Shorter text is padded with blanks: "30" read with width 3 gives "30 ".
// The target needs width + 1 bytes, or the text is cut.
void text_from(char* to, int size, const void* row, int offset, int width) {
  std::snprintf(to, size, "%-*.*s", width, width, static_cast<const char*>(row) + offset);
}

// Here size counts the end byte too, one more than the width text_from reads back. Zeroing the
// whole field first keeps the tail of a longer earlier value out of the row.
void text_to(void* row, int offset, int size, const char* from) {
  char* at = static_cast<char*>(row) + offset;
  std::memset(at, 0, size);
  copy_text(at, size, from);
}

// Copied byte by byte because the places, 606 and 761, are not multiples of eight, and a double
// may not be read through a misaligned pointer.
double amount_at(const void* row, int offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}

}  // namespace

bool cm_charges_on() { return SysKeyYes("CMCHARGE", "10") != 0; }

void clear_paydet(paydet_block* block) {
  *block = paydet_block{};
  // From here the zeros give way to blanks, the same form text_from gives an unfilled field.
  std::snprintf(block->method, sizeof block->method, "%4s", "");
  std::snprintf(block->terms_class, sizeof block->terms_class, "%8s", "");
  std::snprintf(block->sales_type, sizeof block->sales_type, "%2s", "");
  std::snprintf(block->description, sizeof block->description, "%2s", "");
  for (auto& day : block->payment_days) std::snprintf(day, sizeof day, "%3s", "");
  std::snprintf(block->charge, sizeof block->charge, " ");
}

// The caller's buffer must hold five bytes in either case, since the size is fixed here and not
// passed. The result is four characters from the extension or two from the header row.
void header_pay_method(char* method, const ophead_rec& header, const ophead_xstruct& extension) {
  if (UsingDA0417())
    std::snprintf(method, 5, "%-4.4s", extension.payment_category);
  else
    text_from(method, 5, &header, header_at::method, 2);
}

void customer_pay_method(char* method, const slcust_rec& customer, const slcust_xstruct& extension) {
  if (UsingDA0417())
    std::snprintf(method, 5, "%-4.4s", extension.payment_category);
  else
    text_from(method, 5, &customer, customer_at::method, 2);
}

void customer_charge_indicator(char* charge, const slcust_rec& customer) {
  text_from(charge, 2, &customer, customer_at::charge, 1);
}

void header_to_paydet(paydet_block* block, const ophead_rec& header, const ophead_xstruct& extension, bool full) {
  header_pay_method(block->method, header, extension);
  text_from(block->terms_class, sizeof block->terms_class, &header, header_at::terms_class, 8);
  text_from(block->sales_type, sizeof block->sales_type, &header, header_at::sales_type, 2);
  // Without full the remaining fields keep whatever the block held before the call.
  if (!full) return;
  block->minimum_amount = amount_at(&header, header_at::minimum);
  for (int i = 0; i < 3; ++i) text_from(block->payment_days[i], 4, &header, header_at::days[i], 3);
  text_from(block->charge, sizeof block->charge, &header, header_at::charge, 1);
  text_from(block->description, sizeof block->description, &header, header_at::description, 20);
}

void paydet_to_header(ophead_rec* header, ophead_xstruct* extension, const paydet_block& block, bool with_method,
                      bool with_charge) {
  // The method goes to one place only: the extension, leaving the header's own method bytes as
  // they were, or the header.
  if (with_method) {
    if (UsingDA0417())
      std::snprintf(extension->payment_category, sizeof extension->payment_category, "%s", block.method);
    else
      text_to(header, header_at::method, 3, block.method);
    text_to(header, header_at::terms_class, 9, block.terms_class);
    // The sales type fills its two bytes without a terminating zero.
    std::memcpy(reinterpret_cast<char*>(header) + header_at::sales_type, block.sales_type, 2);
  }
  std::memcpy(reinterpret_cast<char*>(header) + header_at::minimum, &block.minimum_amount, sizeof(double));
  for (int i = 0; i < 3; ++i) text_to(header, header_at::days[i], 4, block.payment_days[i]);
  text_to(header, header_at::description, 21, block.description);
  // Without with_charge the header keeps its own indicator, whatever the block holds.
  if (with_charge) text_to(header, header_at::charge, 2, block.charge);
}

void paydet_set_key(char* key, const paydet_block& block) {
  payterms_set_key(key, block.method, block.terms_class, block.sales_type);
}

// Without with_method the description is still looked up, by the method, class and sales type
// already in the block, so the caller must have filled them.
void paydet_from_customer(paydet_block* block, const slcust_rec& customer, const slcust_xstruct& extension,
                          bool with_method) {
  if (with_method) {
    customer_pay_method(block->method, customer, extension);
    text_from(block->terms_class, sizeof block->terms_class, &customer, customer_at::terms_class, 8);
    text_from(block->sales_type, sizeof block->sales_type, &customer, customer_at::sales_type, 2);
  }
  block->minimum_amount = amount_at(&customer, customer_at::minimum);
  for (int i = 0; i < 3; ++i) text_from(block->payment_days[i], 4, &customer, customer_at::days[i], 3);
  text_from(block->charge, sizeof block->charge, &customer, customer_at::charge, 1);
  // The description of the set's first term: with the cash-management
  // tables the set is a category's, kept in cmpayt.m under its longer key.
  held_table<payterms_handle, 0> terms_sets;
  bool found;
  // Points into one of the two rows below, which are declared outside the branches so that they
  // still exist when the text is copied at the end.
  const char* description;
  payterms_rec first{};
  cm_payterms_rec first_cm{};
  if (UsingDA0417()) {
    char key[32];
    // Padding keeps each part at its fixed place in the 14 characters: "CH", "30" and "1" give "CH
    // 30      1 ".
    std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", block->method, block->terms_class, block->sales_type);
    found = PaymentTermsExist(key, lockflag::none, &first_cm);
    description = first_cm.description;
  } else {
    char key[16];
    paydet_set_key(key, *block);
    found = payterms_exists_sl(key, lockflag::none, &first) != 0;
    description = first.description;
  }
  // Both outcomes write the description, so one left from an earlier set cannot stay beside the
  // new details.
  if (found)
    std::snprintf(block->description, sizeof block->description, "%.20s", description);
  else
    std::snprintf(block->description, sizeof block->description, "%20s", "");
}
