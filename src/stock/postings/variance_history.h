// The rows of a purchase-order line's variance history as the order, its
// receipts and the purchasing programs make them: the order row, receipt
// rows, copies, the deletion of a line's rows, a receipt's rate, and
// today's purchase rate of a currency.
#pragma once

struct podet_rec;
struct pohead_rec;
struct povhst_rec;

// Today's rate of the currency for purchasing in the company: the currency
// type of its purchase ledger or, when "POPLANTYPE" names an existing type,
// that one. The rate as the "/" operator takes it, rounded to 6 decimals
// unless "EXCHROUND" is "NO"; a rate of 0 counts as 1. -1 with the rate, or
// 0 after "rate_missing" when there is none.
int ExchangeRateNow(const char* company, const char* currency, double* rate);

// The order row (row 1, "ORD") of a line: dates, supplier, currency and
// rates from the header, price, warehouse, product, unit and decimals from
// the line, the given cost and currency decimals; nothing for a comment
// line. The six analysis codes (10 characters each) are kept with DA0512.
void CreateOrderVarianceRow(const podet_rec* line, const pohead_rec* header, int currency_decimals,
                            double unit_cost, const char (*analysis)[11]);
// Brings the order row up to date with the order, made when missing; a
// comment line loses all its rows.
void SyncOrderVarianceRow(const podet_rec* line, const pohead_rec* header, int currency_decimals,
                          double unit_cost);
// Deletes every row of the order line (14 characters). A row another user
// holds is waited for as stock rows are; one still held, or a read or delete
// that fails, fails the change (row_changed).
void DeleteLineVarianceRows(const char* line_key);

// Writes a receipt row ("REC") copied from the line's order row under the
// next row number: the receipt reference (12 characters), date, quantity,
// amount and rate: the rate given when 0 or more, else today's when
// "POCURRRAT" is "YES" and the receipt control record asks for it (its
// character at 53 is "1"), else the header's. Nothing without an order row;
// a read or write that fails fails the change (row_read, row_changed).
void WriteReceiptVarianceRow(const pohead_rec* header, const char* line_key, const char* receipt_reference,
                             const char* receipt_date, const double* quantity, const char* control_record,
                             const double* amount, const double* rate);

// Writes a copy of the row under the next row number of its line; false
// (the change failed) when the line's rows could not be read or the row
// not written.
bool CopyVarianceRowUp(povhst_rec* row);

// The rate of the line's receipt with the reference: -1 with the rate, 0
// when the line has no such receipt; *order_found tells whether the line has
// its order row.
int ReceiptRate(const char* receipt_reference, const char* line_key, double* rate, bool* order_found);
