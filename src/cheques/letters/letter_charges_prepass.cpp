// The letter charges of an invoice worked out before its letters are made,
// so that they can be invoiced as lines of the order.
#include <cstdio>
#include <iterator>

#include "platform/globals/status.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_split.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"

bool letter_charges_prepass(double amount, const ophead_rec& header, const slcust_rec& customer,
                            const slcust_xstruct& extension, const char* document, int decimals,
                            int line_handle, int work_handle) {
  if (!UsingDA0417()) return true;
  letter_split_input input;
  input.amount = amount;
  input.document = document;
  input.decimals = decimals;
  input.customer = &customer;
  input.customer_ext = &extension;
  input.work_handle = work_handle;
  const split_result split = split_letters(input, [](const split_letter&) {});
  if (split.stopped) return false;
  if (split.charges > 0) add_charge_order_lines(work_handle, header.order_no, line_handle, decimals);
  return true;
}

void letter_charges_total(double amount, const ophead_rec& header, const slcust_rec& customer,
                          const slcust_xstruct& extension, const char* document, int decimals,
                          int line_handle, double* total) {
  *total = 0;
  if (!UsingDA0417()) return;
  charge_work_table work;
  charge_work_create(&work);
  // Charges that did not reach the order are not taken off the letters.
  if (!letter_charges_prepass(amount, header, customer, extension, document, decimals, line_handle, work.handle)) {
    charge_work_drop(&work);
    return;
  }
  char key[121] = {};
  charge_work_rec row{};
  int mode = readmode::first;
  while (ARead(work.handle, mode, key, 1, lockflag::none, &row, sizeof row) == dbstatus::ok) {
    mode = readmode::next;
    // Each amount read by value: the array lies unaligned in the packed row.
    for (std::size_t n = 0; n < std::size(row.amount); ++n) *total += row.amount[n];
  }
  charge_work_drop(&work);
}
