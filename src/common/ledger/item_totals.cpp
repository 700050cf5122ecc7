// The invoice and credit-note totals of a ledger account.
#include "src/common/ledger/item_totals.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/tables/slitem_table.h"

// Compilation stops if a change to the record moves the amount away from byte 72.
static_assert(offsetof(slitem_rec, original_amount) == 72);

// Adds to both totals without clearing them, so the caller must set their starting values.
void account_inv_crn_totals(const char* account, int item_handle, double* invoice_total, double* credit_total,
                            int decimals) {
  char key[121];
  // A null account is looked up as eight blanks.
  std::snprintf(key, sizeof key, "%-8.8s", account ? account : "");
  const std::string wanted = key;
  // Totals of items that could not all be read fail what they are for.
  int status = ARead(item_handle, 1, key, 1, 0, nullptr, 0);
  slitem_rec item{};
  // The walk ends at the first row of another account, at the end of the table or on a failed
  // read; only the status tells the last apart.
  while (!read_failed(status) && (status = ARead(item_handle, 2, key, 1, 0, &item, sizeof item)) >= 0 &&
         wanted.compare(0, 8, item.account, 8) == 0) {
    // Continue goes back through the loop condition, which reads the next item.
    if (item.open_indicator[0] == 'C') continue;
    // Each amount is rounded before it is added, so the totals are sums of rounded amounts.
    const double amount = vemoround(item.original_amount, decimals, 0);
    if (std::strncmp(item.item_type, "INV", 3) == 0) *invoice_total += amount;
    if (std::strncmp(item.item_type, "CRN", 3) == 0) *credit_total += amount;
  }
  row_read(status, "ledger items of the account");
}
