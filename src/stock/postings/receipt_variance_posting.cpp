// The purchase-variance route of the contra posting.
#include "src/stock/postings/receipt_variance_posting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Posts the purchase contra of a receipt or return, split into price variance, exchange variance
// and rest. PostPurchaseContra looks up the receipt row of the order line; without one it writes
// the whole amount as a single contra row. With one it refreshes the row's unit cost and passes it
// to PostReceiptVariances, which works out the parts, writes a stgltr row for the nonzero ones and
// saves them in the variance row. That row stays locked on its own file instance from the lookup
// until the final rewrite and unlock.
constexpr int kLockedInstance = 2;
// Reads made while the variance row is held go through this second instance, leaving the one that
// FileRewrite works on alone.
constexpr int kScanInstance = 3;
// Order number (10) and line number (4), the leading part of the variance row key and also the key
// of the order line.
constexpr std::size_t kLineKey = 14;

bool is_receipt_row(const povhst_rec& row) { return std::strncmp(row.row_type, "REC", 3) == 0; }

void write_contra_row(const stnlmov_rec* posting, char letter, const stock_rec* stock) {
  stgltr_rec row;
  NewStGlTrRecord(&row, posting, letter, stock_settings.order_ref, stock);
  WriteStGlTrRow(&row);
}

// A stgltr.m row of the amount to the account, with the description and a
// text of its own after it.
void write_variance_row(const stnlmov_rec* posting, const char* account, double amount, const char* text_key,
                        char letter, const stock_rec* stock) {
  // Works on a copy, because the caller still uses the posting for the other variance and the
  // rest.
  stnlmov_rec row = *posting;
  std::snprintf(row.account, sizeof row.account, "%-16.16s", account);
  const std::string description = trimmed_right(posting->description) + " " + fmsg(text_key, 0);
  std::snprintf(row.description, sizeof row.description, "%-60.60s", description.c_str());
  row.amount = amount;
  write_contra_row(&row, letter, stock);
}

}  // namespace

bool FindReceiptVarianceRow(const char* reference, const stock_settings_rec* settings, povhst_rec* row) {
  char key[121];
  // The high characters stand in the row number's place, above the line's rows, so the walk back
  // meets the highest-numbered match first.
  std::snprintf(key, sizeof key, "%10.10s%4.4s%4.4s", settings->order_ref, settings->line_ref, HighChar(4));
  char line[kLineKey];
  std::memcpy(line, key, kLineKey);
  const std::string wanted = trimmed_right(reference ? reference : "");
  bool found = false;
  for (bool read = FileRead(povhst_file, kLockedInstance, "D", 1, key, 0, row, 0) ||
                   FileRead(povhst_file, kLockedInstance, "P", 1, key, 0, row, 0);
       read; read = FileRead(povhst_file, kLockedInstance, "P", 1, key, 0, row, 0)) {
    // The rows of this order line only: a receipt reference may cover several lines.
    if (std::memcmp(row, line, kLineKey) != 0) break;
    if (is_receipt_row(*row) && trimmed_right(ReceiptReferenceOf(row)) == wanted) {
      found = true;
      break;
    }
  }
  // Rows that cannot be read, or a row another user keeps held, are not
  // "no row": the contra then goes unsplit, but the movement's transaction
  // fails rather than commit it so.
  if (!found) {
    row_read(*Geterrcode(), "purchase variance rows");
    return false;
  }
  // The search reads without locking. The row found is read again by its full key with a lock, so
  // its contents are current and stay held for the rewrite.
  std::memcpy(key, row, kVarianceKeyLength);
  key[kVarianceKeyLength] = '\0';
  LockWait wait(std::string("variance row ") + key);
  while (!FileRead(povhst_file, kLockedInstance, "D", 1, key, 1, row, 0)) {
    const int status = *Geterrcode();
    // Tries again while StockRowHeld agrees to wait. A row that has vanished since the search
    // simply counts as not found, while other failures are passed to row_changed.
    if (status == dbstatus::locked && StockRowHeld(wait, "povhst_locked", key)) continue;
    if (!dbstatus::no_row(status)) row_changed(status, "purchase variance row");
    return false;
  }
  return true;
}

// Gives the return its part of the variances in proportion to quantity, or computes them from the
// row itself when the quantities do not add up to more than zero. Example with LOCALDEC 2 and no
// batch: the row has quantity -10 and no price variance, and two lower receipts have 60 and 50
// with variances 6 and 4. The sums are 100 and 10, the factor is -0.1 and the price variance is
// -1.00.
void ReturnVarianceShare(double contra, double* price_variance, double* exchange_variance, double* rest,
                         povhst_rec* row, const std::string& batch) {
  char key[121] = {};
  std::memcpy(key, row, kVarianceKeyLength);
  const std::string named = trimmed_right(batch);
  double ppv = 0, pev = 0, rests = 0, quantity = 0;
  povhst_rec scan{};
  // Starts on the row itself and steps back through lower row numbers, so the row's own quantity
  // and variances are part of the sums.
  for (const char* mode = "D"; FileRead(povhst_file, kScanInstance, mode, 1, key, 0, &scan, 0); mode = "P") {
    if (std::memcmp(&scan, row, kLineKey) != 0) break;
    if (!is_receipt_row(scan)) {
      // Without a batch the first row that is not a receipt ends the scan; with one, such rows are
      // passed over and the scan runs on to the end of the line.
      if (named.empty()) break;
      continue;
    }
    if (!named.empty() && trimmed_right(ReceiptReferenceOf(&scan)) != named) continue;
    ppv += scan.receipt_ppv;
    pev += scan.receipt_pev;
    rests += scan.receipt_rest;
    quantity += scan.qty;
  }
  // Also keeps the division below from a zero quantity.
  if (quantity > 0) {
    const double factor = row->qty / quantity;
    const int decimals = SysKeyInt("LOCALDEC", "10");
    row->receipt_ppv = *price_variance = vemoround(factor * ppv, decimals, 0);
    row->receipt_pev = *exchange_variance = vemoround(factor * pev, decimals, 0);
    row->receipt_rest = *rest = vemoround(factor * rests, decimals, 0);
    // Marks only rows whose variances came from the proportional share; the fallback below leaves
    // the flag as it was.
    std::snprintf(row->share_flag, sizeof row->share_flag, "N");
    return;
  }
  ReceiptVariance(0, 0, 1, row, price_variance);
  ReceiptVariance(1, 0, 1, row, exchange_variance);
  *rest = contra - *price_variance - *exchange_variance;
}

// Expects the row to be locked by FindReceiptVarianceRow, and releases it at the end.
void PostReceiptVariances(const stnlmov_rec* posting, const stock_settings_rec* settings, const stock_rec* stock,
                          povhst_rec* row, char movement, char letter, const char* ppv_account,
                          const char* pev_account) {
  double ppv = 0, pev = 0, rest = 0;
  if (movement == 'G') {
    ReceiptVariance(0, 0, 1, row, &ppv);
    ReceiptVariance(1, 0, 1, row, &pev);
    rest = posting->amount - ppv - pev;
  } else if (movement == 'B') {
    ReturnVarianceShare(posting->amount, &ppv, &pev, &rest, row, CurrentIssue().batch);
    // Replaces the proportional rest by the remainder, so that the three parts add up to the
    // posting amount whatever the rounding did.
    rest = posting->amount - ppv - pev;
  }
  // Amounts are compared with zero at the value decimals of the settings, so no row is written for
  // a variance that is zero at that precision.
  if (ppv_account && d_compare(ppv, 0, settings->value_dec) != 0)
    write_variance_row(posting, ppv_account, ppv, "ppv_desc", letter, stock);
  if (pev_account && d_compare(pev, 0, settings->value_dec) != 0)
    write_variance_row(posting, pev_account, pev, "pev_desc", letter, stock);
  if (d_compare(rest, 0, settings->value_dec) != 0) {
    row->receipt_rest = rest;
    stnlmov_rec contra = *posting;
    contra.amount = rest;
    write_contra_row(&contra, letter, stock);
  }
  // The rewrite saves the variances, the rest and the refreshed unit cost, and has to come before
  // the unlock.
  row_changed(file_status(FileRewrite(povhst_file, kLockedInstance, row)), "purchase variance row");
  FileUnlock(povhst_file, kLockedInstance);
}

void PostPurchaseContra(const stnlmov_rec* posting, stock_settings_rec* settings, const stock_rec* stock,
                        char movement, char letter, const char* ppv_account, const char* pev_account) {
  povhst_rec row{};
  if (!FindReceiptVarianceRow(posting->reference, settings, &row)) {
    write_contra_row(posting, letter, stock);
    return;
  }
  podet_rec line{};
  char key[121] = {};
  std::memcpy(key, &row, kLineKey);
  // Sets the unit cost from the current average cost, converted by the order line's factor, before
  // the variances are computed from the row. If the order line cannot be read, the row keeps the
  // cost it has. The operator is a single character, so it is copied into a terminated string
  // first.
  if (FileRead(podet_file, kScanInstance, "D", 1, key, 0, &line, 0))
    row.unit_cost = factor_convert_b(stock->average_cost, settings->value_dec, line.conv_factor,
                                     std::string(line.conv_operator, strnlen(line.conv_operator, 1)).c_str());
  PostReceiptVariances(posting, settings, stock, &row, movement, letter, ppv_account, pev_account);
}
