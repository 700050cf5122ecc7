// Order totals of the order-input library: cost, weight, volume, net and
// gross value, allocated quantity, customs duty and surcharge recounted from
// the order's lines and stored in its header.
#pragma once

#include <vector>

#include "src/cyclor/oi/order_context.h"

// The quantities a line counts by in the totals: ordered (price basis 2)
// for a forward order, a back-ordered line, a standard order or quotation;
// allocated (basis 1) for an allocated line; else despatched (basis 4).
struct oi_counted_qty {
  double unit;   // in the unit of sale
  double stock;  // in the stock unit
  int basis;
};
oi_counted_qty oi_counted_quantity(const ophead_rec* header, unsigned mode, const opdet_rec& line);

// The tax amounts of the lines, summed while the totals are counted.
struct oi_line_tax_sums {
  double vat, vat2, excise;
};

// Adds one line that is not a comment to the totals by its counted
// quantities (its price basis set in the tax details): cost, net and gross
// value through the line tax, weight, allocated quantity, and the open and
// back-ordered line counters.
void oi_add_line_totals(ophead_rec* header, unsigned mode, order_totals* totals, opdet_rec* line,
                        opdet_xstruct* line_ext, opdetl_rec* lp_line, double goods_total, currency_ctx* currency,
                        opheadl_rec* tax_details, oi_line_tax_sums* sums, int* open_lines, int* back_lines);

// Whether a read of the order's lines brings the totals nothing but the
// line rows: no extension table the totals read with a line is live and
// legal paper is off. Only then may lines in hand stand for the stored ones.
bool oi_lines_read_bare();
// Adds the order's lines (read through line_handle) into the totals, with
// the order discount and its VAT, and raises the three counters (lines
// read, open lines, back-ordered lines). A line that cannot be read fails
// the open transaction. lines_in_hand, when given, are every line of the
// order as stored, in key order (a run that has just written them all in
// its open transaction): where oi_lines_read_bare holds they are counted
// instead of being read. False when the lines could not all be read.
bool oi_sum_order_lines(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_no,
                        int line_handle, int* lines_read, int* open_lines, int* back_lines,
                        currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                        const std::vector<opdet_rec>* lines_in_hand = nullptr);
// The order's lines as the last recount of it read them, while the run
// holds its system keys and this process has changed no row of the lines'
// table since: true with the lines, false when they must be read.
bool oi_recounted_lines(int line_handle, const char* order_no, std::vector<opdet_rec>& lines);
// oi_sum_order_lines, ending by storing the totals in the header
// (oi_header_totals) when every line was read.
void oi_count_totals(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_no,
                     int line_handle, int* lines_read, int* open_lines, int* back_lines,
                     currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext);
// Puts the totals' net value, gross value and cost into the header with
// their base-currency values (and discount_base), by the customer's
// currency at today's conversion; nothing is written. False when the
// customer could not be read (the document in hand failed, or the run's log
// told): the base-currency values are then not known.
bool oi_totals_into_header(ophead_rec* header, const order_totals* totals);
// Rewrites the header, read again under lock, with the totals' net value,
// gross value and cost and their base-currency values (and discount_base);
// the caller's copy of the header is what is written. A customer that
// cannot be read leaves the header, stored and in hand, as it was.
void oi_header_totals(ophead_rec* header, const order_totals* totals);
// Zeroes the totals and counters, recounts, works out the margin and the
// pages of the line array, gives the net value in *value_out and shows the
// totals on form "main" (margin_flag, discount_flag and current_cost as
// oi_show_totals).
void oi_reset_totals(unsigned mode, ophead_rec* header, order_totals* totals,
                     currency_ctx* currency, const char* order_no, int line_handle,
                     int* lines_read, int* open_lines, int* back_lines, int* page, int* pages,
                     int margin_flag, int discount_flag, double* value_out,
                     opheadl_rec* tax_details, ophead_xstruct* header_ext, int current_cost);
