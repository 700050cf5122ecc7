// Forward orders: whole lines moved between the quantity on forward order
// of their stock rows and the allocated or back-ordered quantity.
#pragma once

#include "src/cyclor/oi/order_context.h"

// A new line: on forward order when the required day lies beyond the
// horizon day, else allocated from the free stock of its row by the first
// letter of the allocation letter text (*alloc_result the rule's answer).
// Service lines, and stock lines without stock, are simply allocated in
// full; comment lines have no stock and are left alone. The stock row is
// read and rewritten under its lock.
void oi_allocate_from_free(opdet_rec* line, stock_rec* stock, const char* alloc_letter, const char* inspection,
                           int stock_handle, int stock_installed, int default_qty_decimals, int* qty_decimals,
                           int required_day, int horizon_day, int* alloc_result, double* free, int unit_mode);

// A forward order becomes current: every stock line comes off forward
// order and is allocated, or back-ordered when back orders are allowed and
// free stock is short (*back_order_count counts them). A bundle line is
// allocated with its components by the bundle allocation, whole bundles as
// free stock allows; its components then only come off forward order.
void oi_release_forward_order(stock_rec* stock, opdet_rec* line, ophead_rec* header, char* key,
                              const char* inspection, order_files* files, int* back_order_count,
                              currency_ctx* currency, int stock_installed, int back_orders, double* free,
                              int unit_mode, line_lp_area* line_lp, int bundle_value1, int bundle_value2);

// After the operator confirms (F9; F1 changes nothing), asked before any
// transaction of its own: every stock line gives up its allocation and back
// order and goes on forward order, the picking list is cancelled and the
// order's status becomes "1", all in one transaction (the caller's when one
// is open); the "backorder_warning" is told once it is stored.
void oi_convert_to_forward(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                           int stock_handle, int line_handle, int header_handle, int stock_installed,
                           int default_qty_decimals, int unit_mode, line_lp_area* line_lp, opheadl_rec* header_lp);
// Its two halves, for a caller that stores the change in a transaction of
// its own: the operator's confirmation ("conv_to_forward", true on F9),
// then the change itself, which answers whether a partly allocated line
// calls for the "backorder_warning" (shown by the caller once stored).
bool oi_convert_to_forward_confirmed();
bool oi_convert_to_forward_lines(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                                 int stock_handle, int line_handle, int header_handle, int stock_installed,
                                 int default_qty_decimals, int unit_mode, line_lp_area* line_lp,
                                 opheadl_rec* header_lp);
