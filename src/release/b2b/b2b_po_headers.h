// The header of a new back-to-back purchase order: one per supplier of a
// sales order, or one per sales line.
#pragma once

struct ophead_rec;
struct plsupp_rec;
struct pohead_rec;
struct stock_rec;

// A header for the supplier under the next purchase-order number, due on the
// date, written with its extension: 1 raised (the header holds the number),
// 2 supplier not on file, 0 failed (no number, a barred supplier or a failed
// write, told on the screen but for the number).
int b2b_po_header_create(const char* supplier_code, const char* due_date, pohead_rec* header, plsupp_rec* supplier,
                         const ophead_rec& order, int order_address, const char* include_in_mrp);

// The header of a per-line purchase order under the number, bought from the
// stock item's default supplier: 1 written, 0 the supplier blank or not on
// file, -1 the supplier barred or the header not written (both told; the
// open transaction then marked failed).
int b2b_line_po_header_create(int handle, const char* number, const char* due_date, const stock_rec& stock,
                              plsupp_rec* supplier, const ophead_rec& order, pohead_rec* header,
                              const char* include_in_mrp);
