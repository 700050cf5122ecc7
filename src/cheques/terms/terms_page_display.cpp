// The header fields and instalment pages of the payment-details window.
#include "src/cheques/terms/terms_page_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/details/payment_categories.h"

namespace {

// The block's category as read for the page ("" description and kind when
// it is not on file).
paycat_rec block_category(const paydet_block& block) {
  paycat_rec category{};
  held_table<paycat_handle, 0> categories;
  if (!read_paycat_short(block.method, lockflag::none, &category)) category = paycat_rec{};
  return category;
}

// With a null item the term number still shows, and the other fields are written empty.
void show_plain_row(const terms_layout& layout, int row, const char* term_no, const term_item* item) {
  char apport[32] = "";
  if (item) std::snprintf(apport, sizeof apport, "%6.2f", item->percentage);
  putarray(layout.form, "term_no", row, term_no, "terms", row, item ? item->terms : "", "apport", row, apport, 0);
}

void show_cash_row(const terms_layout& layout, int row, const char* term_no, const term_item* item,
                   bool month_and_day) {
  // The terms, month and day fields are all written on each call, and those not in use stay empty,
  // so nothing from an earlier page remains in them.
  char terms[8] = "", month[8] = "", day[8] = "", apport[32] = "", amount[32] = "";
  const char* balance = "";
  if (item) {
    if (month_and_day) {
      // Terms of this kind hold month x 32 + day: 101 shows as month 101 / 32 = 3 and day 101 % 32
      // = 5.
      const int value = std::atoi(item->terms);
      fill_fixed_field(month, sizeof month, "%-2d", value / 32);
      std::snprintf(day, sizeof day, "%-2d", value % 32);
    } else {
      copy_text(terms, sizeof terms, item->terms);
    }
    std::snprintf(apport, sizeof apport, "%6.2f", item->percentage);
    std::snprintf(amount, sizeof amount, "%-15.2f", item->amount);
    balance = item->balance_ind;
  }
  putarray(layout.form, "term_no", row, term_no, "terms", row, terms, "month", row, month, "day", row, day,
           "apport", row, apport, "amount", row, amount, "balance_ind", row, balance, 0);
}

}  // namespace

void show_paydet_header(const terms_layout& layout, const paydet_block& block) {
  putfield(layout.form, "method", block.method, "class", block.terms_class, "sales_type", block.sales_type,
           "description", block.description, 0);
  // The category is looked up only for the cash-management form; the plain form gets the charge
  // field instead, and only while charges are on.
  if (layout.cash_management)
    putfield(layout.form, "categ_desc", block_category(block).description, 0);
  else if (cm_charges_on())
    putfield(layout.form, "charge", block.charge, 0);
  scrflush(0);
}

int show_terms_page(const terms_layout& layout, const terms_document& document, const paydet_block& block, int page) {
  // The category is read once for the page, and only with the cash-management layout, so the plain
  // form shows its terms as they are stored.
  const bool month_and_day = layout.cash_management && block_category(block).due_date_kind[0] == 'D';
  show_paydet_header(layout, block);
  bool last_row_held = false;
  for (int row = 1; row <= layout.rows; ++row) {
    char term_no[8];
    // Pages and rows count from 1, and the numbers run on across pages: row 3 of page 2 with five
    // rows a page is (2 - 1) * 5 + 3, term "008".
    fill_fixed_field(term_no, sizeof term_no, "%03d", (page - 1) * layout.rows + row);
    term_item item{};
    // A contract owner's instalment with blank terms counts as not held, so it also keeps the
    // result at 0 when it stands in the last row.
    const bool held = owner_term_read(document, term_no, &item) &&
                      !(layout.cash_management && !owner_is_order(document.owner) && blank(item.terms, 3));
    if (layout.cash_management)
      show_cash_row(layout, row, term_no, held ? &item : nullptr, month_and_day);
    else
      show_plain_row(layout, row, term_no, held ? &item : nullptr);
    // Each pass overwrites the flag, so only the last row decides. A page that is exactly full
    // gives -1 even when no instalment follows it.
    last_row_held = held && row == layout.rows;
  }
  return last_row_held ? -1 : 0;
}
