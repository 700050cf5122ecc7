// Tax shares of payment letters in cecpvat.m.
#include "src/cheques/letters/letter_tax_shares.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_generation.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/registers/vat_register_ext_rows.h"

namespace {

// Splits an invoice's tax over its letters, one row for each letter and VAT code, and then adds
// the letters' charges with their tax. share_letter_tax finds the letters by customer and invoice
// and goes through the VAT list for each, lowering what is left so that the last letter takes the
// rest. add_charge_tax must run after that, since it looks for the rows just written and creates
// those it misses. Both use one handle, opened and closed in share_letter_tax. A row that fails is
// reported through dbi_failx and the remaining rows are still tried.
void set_key(cecpvat_rec* row, const char* key13) {
  char text[17];
  std::snprintf(text, sizeof text, "%-13.13sSL", key13);
  std::memcpy(row->document_ref, text, 15);
  row->key_end = '\0';
}

// Base and transaction fields receive the same values, and the tax still left starts out equal to
// the first tax.
void new_row(cecpvat_rec* row, const char* key13, const char* invoice_no, double goods, double tax) {
  *row = cecpvat_rec{};
  set_key(row, key13);
  std::snprintf(row->invoice_ref, sizeof row->invoice_ref, "%.10s", invoice_no);
  std::snprintf(row->trantype, sizeof row->trantype, "INV");
  row->net_base = row->net_tran = goods;
  row->vat_first_base = row->vat_first_tran = row->vat_left_base = row->vat_left_tran = tax;
}

// The share of one value, or what is left of it.
// The reason the letters' order fails when a tax share cannot be kept.
constexpr const char* kNotWritten = "a payment letter's tax share could not be written";

// Rounding differences end up in the last share: 100.00 over three equal letters gives 33.33,
// 33.33 and then the 33.34 that is left. A part larger than the rest is cut to it, which keeps
// earlier letters from taking more than there is.
double share_of(double value, double share, double left, bool last, int decimals) {
  const double part = vemoround(value * share, decimals, 0);
  return last || part > left ? left : part;
}

// Each charge and its tax onto the row of its letter and code.
void add_charge_tax(int handle, const char* invoice_no, LinkedList* charge_tax_list, int decimals) {
  if (!list_created(charge_tax_list)) return;
  charge_tax_item item{};
  char list_key[sizeof item.key] = {};
  for (int found = list_read(charge_tax_list, "F", 0, list_key, &item); found;
       found = list_read(charge_tax_list, "N", 0, list_key, &item)) {
    cecpvat_rec row{};
    set_key(&row, item.key);
    char key[121] = {};
    std::memcpy(key, row.document_ref, 15);
    LockWait wait("payment letter tax share " + std::string(key));
    int status = dbstatus::locked;
    // Only a locked row is tried again, until the wait gives up; the status then stays locked and
    // ends in the last branch below.
    while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row)) == dbstatus::locked &&
           wait.again()) {
    }
    if (status == dbstatus::ok) {
      row.net_base = vemoround(row.net_base + item.charge, decimals, 0);
      row.net_tran = vemoround(row.net_tran + item.charge, decimals, 0);
      // The tax fields go through unaligned load and store because they are reached by pointer and
      // may not lie on a double's boundary in the record.
      for (double* tax : {&row.vat_first_base, &row.vat_first_tran, &row.vat_left_base, &row.vat_left_tran})
        store_unaligned(tax, vemoround(load_unaligned(tax) + item.tax, decimals, 0));
      if (ARewrite(handle, &row, sizeof row, 0) < 0) dbi_failx(kNotWritten);
      // Released even when the rewrite failed, so the row does not stay locked.
      dbi_unlock(handle, 0);
    } else if (status == dbstatus::missing) {
      // No VAT row exists under this letter and code, so the charge and its tax start one of their
      // own.
      new_row(&row, item.key, invoice_no, item.charge, item.tax);
      if (AWrite(handle, &row, sizeof row, 0) < 0) dbi_failx(kNotWritten);
    } else {
      dbi_failx(kNotWritten);  // a row held past the wait, a table that failed
    }
  }
}

}  // namespace

void share_letter_tax(const letter_generation_call& call, int letters_written, LinkedList* charge_tax_list) {
  char path[512];
  evalpath(path, SysKeyValue("CEFILESDD", "10"), "cecpvat.m");
  const int handle = dbi_open(path, 1, 0, 0);
  if (handle < 0) {
    dbi_failx("the payment letters' tax share table could not be opened");
    return;
  }
  const int d = call.decimals;
  char invoice_key[20];
  // Eight characters of customer and ten of invoice make 18, the same length that the loop
  // compares to see whether the next letter still belongs to this invoice.
  std::snprintf(invoice_key, sizeof invoice_key, "%-8.8s%-10.10s",
                call.header ? call.header->customer_stat : call.letter_customer, call.invoice_no);
  letter_rec letter{};
  letter_ext extension{};
  int count = 0;
  bool found = read_letter(invoice_key, 2, lockflag::none, &letter, &extension);
  while (found) {
    ++count;
    // The caller's count decides which letter takes the remainders, so letters_written must match
    // the letters on file for this invoice.
    const bool last = count == letters_written;
    // With the cash-management tables the net amount is used, as the charges are added separately
    // by add_charge_tax and would otherwise count twice.
    const double letter_amount = UsingDA0417() ? extension.net_amount : letter.amount;
    // An amount of 0 gives a share of 0 in place of a division by zero; the last letter still
    // receives whatever is left.
    const double share = call.amount != 0 ? letter_amount / call.amount : 0;
    letter_vat_item item{};
    char key[8] = {};
    int mode_found = list_read(call.vat_list, "F", 0, key, &item);
    while (mode_found) {
      const double tax = share_of(item.vat, share, item.vat_left, last, d);
      const double goods = share_of(item.goods, share, item.goods_left, last, d);
      char key13[16];
      // Two characters of class, eight of letter number and three of VAT code form the 13 that
      // set_key extends with "SL".
      std::snprintf(key13, sizeof key13, "%-2.2s%-8.8s%-3.3s", letter.letter_class, letter.letter_no,
                    item.vat_code);
      cecpvat_rec row{};
      new_row(&row, key13, call.invoice_no, goods, tax);
      if (AWrite(handle, &row, sizeof row, 0) < 0) dbi_failx(kNotWritten);
      item.vat_left = vemoround(item.vat_left - tax, d, 0);
      item.goods_left = vemoround(item.goods_left - goods, d, 0);
      // Puts the lowered rest back into the list, where the next letter reads it; without this
      // each letter would start from the full amounts.
      list_rewrite(call.vat_list, &item);
      mode_found = list_read(call.vat_list, "N", 0, key, &item);
    }
    if (last) break;
    found = next_letter_here(2, lockflag::none, &letter, &extension) &&
            std::strncmp(letter.cust_invoice, invoice_key, 18) == 0;
  }
  // The VAT rows above are written without checking for an existing row, so the charges have to
  // come second and add to them.
  add_charge_tax(handle, call.invoice_no, charge_tax_list, d);
  dbi_close(handle, 0);
}
