// The purchase variance history of an order line (povhst.m): one order row,
// one row per receipt and per invoice, with the rates and prices the price
// and exchange variances are computed from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int povhst_file = 459;
inline constexpr int povhste_file = 919;
inline constexpr int kVarianceKeyLength = 18;

#pragma pack(push, 1)
struct povhst_rec {
  char order_no[10];  // key 1: order, line, row number ("%4s", 1 the order row)
  char line_no[4];
  char seq[4];
  char key_end;
  char row_type[4];  // "ORD", "REC", "INV"
  std::int32_t date;
  char supplier[9];
  char warehouse[3];
  char product[21];
  char unit[11];
  char qty_decimals[2];
  char currency[4];       // blank: the base currency
  char rate_operator[2];  // "*" or "/"
  char currency_decimals[2];
  double unit_cost;  // local cost per purchase unit the price is measured against
  double order_rate;
  double unit_price;  // order currency
  double header_rate;
  double receipt_amount;
  char filler_121[8];
  char receipt_ref[7];   // characters 1 to 6 of the receipt reference
  char receipt_ref2[7];  // characters 7 to 12
  double qty;
  double receipt_rate;
  double receipt_rest;
  double receipt_ppv;
  double receipt_pev;
  char share_flag[2];
  char invoice_no[11];
  char invoice_line[5];
  double invoice_qty;
  double invoice_price;
  double invoice_rate;
  double invoice_ppv;
  double invoice_pev;
  double invoice_qty_variance;
  char filler_249[2];
  char analysis[6][11];
  char filler_317[67];
};
#pragma pack(pop)
static_assert(sizeof(povhst_rec) == 384);
static_assert(offsetof(povhst_rec, row_type) == 19);
static_assert(offsetof(povhst_rec, date) == 23);
static_assert(offsetof(povhst_rec, supplier) == 27);
static_assert(offsetof(povhst_rec, warehouse) == 36);
static_assert(offsetof(povhst_rec, product) == 39);
static_assert(offsetof(povhst_rec, unit) == 60);
static_assert(offsetof(povhst_rec, qty_decimals) == 71);
static_assert(offsetof(povhst_rec, currency) == 73);
static_assert(offsetof(povhst_rec, rate_operator) == 77);
static_assert(offsetof(povhst_rec, currency_decimals) == 79);
static_assert(offsetof(povhst_rec, unit_cost) == 81);
static_assert(offsetof(povhst_rec, receipt_amount) == 113);
static_assert(offsetof(povhst_rec, receipt_ref) == 129);
static_assert(offsetof(povhst_rec, receipt_ref2) == 136);
static_assert(offsetof(povhst_rec, qty) == 143);
static_assert(offsetof(povhst_rec, receipt_rest) == 159);
static_assert(offsetof(povhst_rec, receipt_ppv) == 167);
static_assert(offsetof(povhst_rec, share_flag) == 183);
static_assert(offsetof(povhst_rec, invoice_no) == 185);
static_assert(offsetof(povhst_rec, invoice_qty) == 201);
static_assert(offsetof(povhst_rec, invoice_qty_variance) == 241);
static_assert(offsetof(povhst_rec, analysis) == 251);

// The key of a row: "%-10.10s%-4.4s" and the row number right-justified in
// 4 characters; a static buffer.
const char* VarianceKey(const char* order_no, const char* line_no, double row_no);

// Variance kinds: 0 price, 1 exchange, 2 quantity (invoice stage), 4 the
// cost of the quantity. Stage 0 reads the receipt fields, 1 the invoice's.
// The variance (0 to 2 stored in the row) rounded to "LOCALDEC" goes into
// *local; the result is that, or with local 0 the variance in the order
// currency. A rate of 0 counts as 1.
double ReceiptVariance(int kind, int stage, int local, povhst_rec* row, double* local_result = nullptr);

// The receipt row's receipt reference: its two parts joined (12 characters).
std::string ReceiptReferenceOf(const povhst_rec* row);

// After a receipt that was cut short, the last row of the order line gets
// its quantity scaled by received / expected, or is deleted when nothing
// was received. A last row of another line, or none at all, is shown
// ("receipt_error").
void ScaleLastReceipt(const char* order_no, const char* line_no, double received, double expected);

// Fills the "?" of the account's first segment from the code, skipping the
// code's blanks.
void FillCodeSegment(char* account, const char* code);
