// The variance history rows of purchase-order lines and their variances.
#include "src/stock/postings/variance_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/sequence_numbers.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/stock_app.h"

namespace {

// Defines the stored layout of the purchase variance rows and supplies the arithmetic and row
// changes done on them. VarianceKey builds the fixed-width key that places a line's rows together
// in row-number order. ReceiptVariance works on a row in memory: it brings both rates to one form,
// computes one kind of variance and puts kinds 0 to 2 into the row, which the caller has to write
// itself. ScaleLastReceipt does its own file work, going to the end of a line's rows with a high
// row number, then rewriting or deleting what it finds under lock.
const dictionary::Registration povhst_definition({
    povhst_file, "povhst", "povhst.m", "POFILESDD", "Purchase price and exchange variances", 'S',
    sizeof(povhst_rec),
    {DICTIONARY_FIELD("order_no", 1, povhst_rec, order_no),        DICTIONARY_FIELD("line_no", 1, povhst_rec, line_no),          DICTIONARY_FIELD("seq", 1, povhst_rec, seq),
     DICTIONARY_FIELD("row_type", 1, povhst_rec, row_type),        DICTIONARY_FIELD("row_date", 3, povhst_rec, date),         DICTIONARY_FIELD("supplier", 1, povhst_rec, supplier),
     DICTIONARY_FIELD("warehouse", 1, povhst_rec, warehouse),       DICTIONARY_FIELD("product", 1, povhst_rec, product),         DICTIONARY_FIELD("unit", 1, povhst_rec, unit),
     DICTIONARY_FIELD("qty_decimals", 1, povhst_rec, qty_decimals),    DICTIONARY_FIELD("currency", 1, povhst_rec, currency),         DICTIONARY_FIELD("rate_operator", 1, povhst_rec, rate_operator),
     DICTIONARY_FIELD("currency_decimals", 1, povhst_rec, currency_decimals), DICTIONARY_FIELD("unit_cost", 5, povhst_rec, unit_cost, 4),   DICTIONARY_FIELD("order_rate", 5, povhst_rec, order_rate, 6),
     DICTIONARY_FIELD("unit_price", 5, povhst_rec, unit_price, 4),   DICTIONARY_FIELD("header_rate", 5, povhst_rec, header_rate, 6),  DICTIONARY_FIELD("receipt_amount", 5, povhst_rec, receipt_amount, 2),
     DICTIONARY_FIELD("receipt_ref", 1, povhst_rec, receipt_ref),    DICTIONARY_FIELD("receipt_ref2", 1, povhst_rec, receipt_ref2),    DICTIONARY_FIELD("qty", 5, povhst_rec, qty, 4),
     DICTIONARY_FIELD("receipt_rate", 5, povhst_rec, receipt_rate, 6), DICTIONARY_FIELD("receipt_rest", 5, povhst_rec, receipt_rest, 2), DICTIONARY_FIELD("receipt_ppv", 5, povhst_rec, receipt_ppv, 2),
     DICTIONARY_FIELD("receipt_pev", 5, povhst_rec, receipt_pev, 2), DICTIONARY_FIELD("share_flag", 1, povhst_rec, share_flag),      DICTIONARY_FIELD("invoice_no", 1, povhst_rec, invoice_no),
     DICTIONARY_FIELD("invoice_line", 1, povhst_rec, invoice_line),   DICTIONARY_FIELD("invoice_qty", 5, povhst_rec, invoice_qty, 4),  DICTIONARY_FIELD("invoice_price", 5, povhst_rec, invoice_price, 4),
     DICTIONARY_FIELD("invoice_rate", 5, povhst_rec, invoice_rate, 6), DICTIONARY_FIELD("invoice_ppv", 5, povhst_rec, invoice_ppv, 2), DICTIONARY_FIELD("invoice_pev", 5, povhst_rec, invoice_pev, 2),
     DICTIONARY_FIELD("invoice_qty_var", 5, povhst_rec, invoice_qty_variance, 2), DICTIONARY_FIELD("analysis", 1, povhst_rec, analysis)},
    {{"povhst_key", {"order_no", "line_no", "seq"}, true}},
    {}});

constexpr int kWriteInstance = 2;

int local_decimals() { return SysKeyInt("LOCALDEC", "10"); }
// Keeps the divisions in ReceiptVariance from dividing by a stored rate of 0.
double usable_rate(double rate) { return rate == 0 ? 1 : rate; }

}  // namespace

const char* VarianceKey(const char* order_no, const char* line_no, double row_no) {
  // One buffer serves all calls, so a caller that needs the key beyond the next call must copy it,
  // as ScaleLastReceipt does.
  static char key[kVarianceKeyLength + 1];
  // Order "PO1" and line "2" give "PO1" with 7 blanks, then "2" with 3 blanks, then the row
  // number; a null part becomes blanks.
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s%s", order_no ? order_no : "", line_no ? line_no : "",
                EncodeSequenceNumber(row_no, 4));
  return key;
}

std::string ReceiptReferenceOf(const povhst_rec* row) {
  // The length limit of 6 keeps the read inside the field even without a terminator. No padding is
  // added, so the result is shorter than 12 characters when a part ends early.
  return std::string(row->receipt_ref, strnlen(row->receipt_ref, 6)) +
         std::string(row->receipt_ref2, strnlen(row->receipt_ref2, 6));
}

double ReceiptVariance(int kind, int stage, int local, povhst_rec* row, double* local_result) {
  double r0 = usable_rate(row->order_rate);
  double r1 = usable_rate(stage == 0 ? row->receipt_rate : row->invoice_rate);
  const double price = stage == 0 ? row->unit_price : row->invoice_price;
  // A blank currency is the base currency, so both rates become 1 and the exchange variance comes
  // out as 0.
  if (trimmed_right(std::string(row->currency, strnlen(row->currency, 3))).empty()) {
    r0 = r1 = 1;
  } else if (row->rate_operator[0] == '*') {
    // Inverting a "*" rate lets the formulas below divide in both cases: 10 at rate 0.5 becomes 10
    // / 2 = 5.
    r0 = 1 / r0;
    r1 = 1 / r1;
  }
  const int decimals = local_decimals();
  double variance = 0;
  switch (kind) {
    case 0:
      // Measured at the order rate, so that exchange movement stays out: quantity 10, price 12,
      // rate 2 and cost 5 give 10 * (6 - 5) = 10.
      variance = row->qty * (price / r0 - row->unit_cost);
      (stage == 0 ? row->receipt_ppv : row->invoice_ppv) = vemoround(variance, decimals, 0);
      break;
    case 1:
      // With the same figures and a later rate of 1.5 this is 10 * (8 - 6) = 20. Kinds 0 and 1
      // together make up the full difference from cost, 10 * (8 - 5) = 30.
      variance = row->qty * (price / r1 - price / r0);
      (stage == 0 ? row->receipt_pev : row->invoice_pev) = vemoround(variance, decimals, 0);
      break;
    case 2:
      variance = (row->invoice_qty - row->qty) * price / r1;
      row->invoice_qty_variance = vemoround(variance, decimals, 0);
      break;
    case 4:
      // Kind 4 leaves the row unchanged; an unknown kind also does, and yields 0.
      variance = row->unit_cost * row->qty;
      break;
    default:
      break;
  }
  const double rounded = vemoround(variance, decimals, 0);
  if (local_result) *local_result = rounded;
  if (local) return rounded;
  // Converts the unrounded variance, so that it is not rounded twice. The rate is the one of the
  // stage, also for kind 0, which was computed at the order rate.
  return vemoround(variance * r1, std::atoi(row->currency_decimals), 0);
}

void ScaleLastReceipt(const char* order_no, const char* line_no, double received, double expected) {
  char key[121];
  // Copied out of the static buffer. Row number 9999 lies at the top of the four-digit range, so
  // reading back from there reaches the line's last row.
  std::snprintf(key, sizeof key, "%s", VarianceKey(order_no, line_no, 9999));
  char line[15];
  std::memcpy(line, key, 14);
  line[14] = '\0';
  povhst_rec row{};
  LockWait wait(std::string("variance row ") + line);
  for (;;) {
    if (FileRead(povhst_file, kWriteInstance, "D", 1, key, 1, &row, 0) ||
        FileRead(povhst_file, kWriteInstance, "P", 1, key, 1, &row, 0))
      break;
    if (*Geterrcode() == dbstatus::locked && StockRowHeld(wait, "povhst_locked", line)) continue;
    // No row at all is no row of the line either.
    if (dbstatus::no_row(*Geterrcode()))
      StockShow("receipt_error", line);
    else
      row_changed(*Geterrcode(), "purchase variance row");
    return;
  }
  // The read can end on a row of another order line. This comparison of order and line keeps that
  // row from being scaled or deleted, and its lock is released before the message is shown.
  if (std::memcmp(&row, line, 14) != 0) {
    FileUnlock(povhst_file, kWriteInstance);
    StockShow("receipt_error", line);
    return;
  }
  const int decimals = std::atoi(row.qty_decimals);
  // Compared at the row's own quantity decimals, so a remainder too small to show there counts as
  // nothing received and the row is deleted.
  if (d_compare(received, 0, decimals) != 0) {
    // Received 6 of an expected 10 turns a quantity of 20 into 12. An expected quantity of 0 keeps
    // the row's quantity instead of dividing by it.
    row.qty = vemoround(expected == 0 ? row.qty : received / expected * row.qty, decimals, 0);
    row_changed(file_status(FileRewrite(povhst_file, kWriteInstance, &row)), "purchase variance row");
  } else {
    row_changed(file_status(FileDelete(povhst_file, kWriteInstance)), "purchase variance row");
  }
  FileUnlock(povhst_file, kWriteInstance);
}

void FillCodeSegment(char* account, const char* code) {
  for (std::size_t i = 0; account[i] && account[i] != '-' && code[i]; ++i)
    if (account[i] == '?' && code[i] != ' ') account[i] = code[i];
}
