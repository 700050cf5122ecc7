// Receipt of stock into the cost queues: a quantity of one product in one
// warehouse comes (back) into stock as a new queue record at the cost of the
// movement costs of stock_settings, and the stock row is brought up to date.
#pragma once

struct stock_rec;

// The traceability of a receipt; blank texts when absent.
struct receipt_attributes {
  const char* lot_no = "";
  const char* expiry_date = "";
  const char* serial_no = "";
};

// Letters: R customer return, V reversal of a sale. The movement costs hold
// the total cost of the quantity. The quantity received; 0 when nothing was
// received (refused, or no bin where bins are controlled). In transaction
// mode a stock row held by another user sets *lock_flag and gives 0.
double QueueReceipt(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* batch, const char* history_type,
                    const char* narrative, char* bin, const receipt_attributes* attributes, const char* time_text,
                    int* lock_flag, const char* project);
