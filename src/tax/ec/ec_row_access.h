// Reading and writing the EC extension rows by entity kind. A read clears
// the row (its full size) when the row is missing and answers -1 found, 0
// missing; a null row only positions on the key. Nothing is locked: the last
// write wins. A handle given is used instead of the table's own instance 2.
// Every routine does nothing and answers 0 when EC trade is not in use.
#pragma once

#include "src/tax/ec/ec_rows.h"

// The row of the key in the table of a kind (through the handle when one is
// given); -1 found, 0 missing (the row cleared).
int ec_kind_read(int kind, const char* key, void* row, int handle, int handle_given);
// The status of the last read of an EC row when it failed rather than found
// the row or none (0 otherwise), for a caller to tell an unreadable row from
// a missing one.
int ec_last_read_failure();

// A customer's row, or with the supplier flag a supplier's from plsuppe.m of
// the company (empty: the current one), opened for the read and closed.
int ec_cust_supp_read(const char* account, slcuste_rec* row, int supplier, const char* company);

// An item's row: kind 2 purchase service, 3 sales service, otherwise a
// product (warehouse and product). When found the texts (may be null)
// receive the weight and units with the "STECKGDEC" and "STECSUDEC"
// decimals; when missing they are emptied.
int ec_item_read(const char* item_key, stocke_rec* row, char* weight_text, char* units_text, int kind);
// Writes an item's row: mode "R" rewrites a stored row (nothing when the
// key is not stored), any other mode writes it new. -1 written, else 0.
int ec_item_write(const stocke_rec* row, int kind, const char* mode);

int ec_wh_read(const char* warehouse, stkwhe_rec* row);

// A document header's row: kind 8 sales order, 9 sales invoice.
int ec_head_read(const char* key, opheade_rec* row, int kind, int handle, int handle_given);
// Writes a document header's row; nothing (0) when doc_key is empty. Mode
// "W" writes it new, recording an order header's creation in the
// order-header audit. Any other mode rewrites the stored row: an order
// header's stored image first settles the audit slot (changes made since
// it was read are recorded), then the change is recorded. -1 when written.
int ec_head_write(const opheade_rec* row, const char* mode, int kind, int handle, int handle_given);

// A document line's row: kind 11 sales order line, 12 sales invoice line,
// any other purchase invoice line.
int ec_detail_read(const char* key, opdete_rec* row, int kind, int handle, int handle_given);
// The table handle of line kinds 11, 12 and 13; others leave it unchanged.
void ec_detail_handle(int* handle, int kind);
// As ec_head_write for the lines of kinds 11, 12 and 13, without audit.
int ec_detail_write(const opdete_rec* row, const char* mode, int kind, int handle, int handle_given);

int ec_po_header_read(const char* po_number, poheade_rec* row);
// A purchase-order line's row; when found the texts (may be null) receive
// its weight and units ("%-13.*f").
int ec_po_line_read(const char* po_line, char* weight_text, char* units_text, podete_rec* row);
// Keeps the weights of a purchase-order line from its item: line type "P" a
// product (warehouse and item), "S" a purchase service; any other type
// deletes the line's row. The caller's weight stands in for an item without
// an EC row, and for a product when "STECWEIGHT" is "YES".
void ec_po_line_weight_write(const char* po_line, const char* warehouse, const char* item, const char* line_type,
                             double weight);

// A stock transfer line's row (kind 14).
int ec_transfer_read(const char* key, opdete_rec* row, int handle, int handle_given);

// Saves a row of a kind that a screen edited: rewritten when it was stored
// (read again by its key first), else written new. -1 when written.
int ec_row_save(int kind, const void* row, int stored, int handle, int handle_given);
