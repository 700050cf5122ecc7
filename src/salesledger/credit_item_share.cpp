// What one open sales-ledger item adds to a customer's balance for a credit check.
#include "src/salesledger/credit_item_share.h"

#include <cstring>

#include "src/salesledger/tables/slitem_table.h"

namespace {

// Decides whether an open item counts towards a customer's credit balance and with what amount.
// Cash-on-payment items go through the customer's flag first; what remains counts its outstanding
// amount.
bool is_cop(const slitem_rec& item) { return std::strncmp(item.item_type, "COP", 3) == 0; }

}  // namespace

bool credit_item_share(const slitem_rec& item, bool cash_items, char credit_flag, bool settlement_off,
                       double* share) {
  if (item.open_indicator[0] != 'O') return false;
  if (cash_items && is_cop(item)) {
    if (credit_flag == 'n') return false;
    if (credit_flag == 'c' && item.amount > 0) return false;
    if (credit_flag == 'd' && item.outstanding_amount < 0) return false;
    if ((credit_flag == 'y' || credit_flag == 'c') && item.amount < 0) {
      *share = -item.amount;
      return true;
    }
  }
  *share = item.outstanding_amount;
  // The discount comes off in proportion to what is still unpaid: gross 120, outstanding 60 and
  // discount 6 give 60 - 0.5 x 6 = 57. Requiring a gross above 0 also prevents division by zero.
  if (settlement_off && item.original_amount > 0)
    *share -= item.outstanding_amount / item.original_amount * item.settlement_discount;
  return true;
}

bool credit_item_aged(const slitem_rec& item, bool cash_items) {
  return std::strncmp(item.item_type, "INV", 3) == 0 || (cash_items && is_cop(item));
}
