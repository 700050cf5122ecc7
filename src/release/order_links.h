// Links of sales-order lines to purchase orders: the cross references of
// opxref.m (a sales line and the purchase order raised for it) and the
// back-to-back links of optopo.m (a sales line and its purchase-order line),
// and the tests whether a line or an order has such a link.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

struct stock_rec;

inline constexpr int opxref_file = 804;
inline constexpr const char* opxref_table = "opxref.m";
inline constexpr int optopo_file = 62;
inline constexpr const char* optopo_table = "optopo.m";

#pragma pack(push, 1)
// A sales line and the purchase order raised for it (blank when raising failed).
struct opxref_rec {
  char sales_line[15];  // sales line key; key 1
  char pop_number[11];  // key 2
  char spare[40];       // written as 39 blanks
};
// A sales line and the purchase-order line bought in for it.
struct optopo_rec {
  char sales_line[16];     // key 1, unique
  char purchase_line[16];  // key 2; blank when no purchase line was created
  char pop_received[2];    // "N" when the link is made
  char required_date[10];  // dd/mm/yy
  char ship_date[10];      // dd/mm/yy
};
#pragma pack(pop)
static_assert(sizeof(opxref_rec) == 66);
static_assert(offsetof(opxref_rec, pop_number) == 15);
static_assert(sizeof(optopo_rec) == 54);
static_assert(offsetof(optopo_rec, purchase_line) == 16);
static_assert(offsetof(optopo_rec, ship_date) == 44);

extern const dictionary::TableDefinition opxref_definition;
extern const dictionary::TableDefinition optopo_definition;

// 1 when opxref.m (opened in the directory given, else in its own) holds a row whose key on
// the key number (1 sales line, 2 purchase order) starts with the prefix
// (an order number or a line key, at most 14 characters) and whose other
// side is not blank; 0 when none (or there is no table); -1 when the rows
// could not be read, which callers take as a link (it keeps what they guard).
int has_order_xref(const char* directory, int key_number, const char* prefix);

// The key the link routines look for: a line key (more than 10
// characters) as given, at most 14; an order or purchase-order number
// blank-padded to its 10 characters, so that it is no prefix of a longer
// number that begins with it.
void link_search_key(const char* key_text, char (&wanted)[15]);

// -1 when the line (a key of more than 10 characters: its row) or the order
// (the first row after the order number) has a back-to-back link on the side
// (1 sales, 2 purchase) whose counterpart is not blank; else 0.
int has_b2b_link(const char* key, int side);

// The cross-reference row of the exact key on the key number: 1 read, 0 none
// (no such row, or no cross-reference table in the company), -1 when it
// could not be read.
int order_xref_row(const char* directory, int key_number, const char* key, opxref_rec* row);
// Writes the sales line's cross reference ("%-10.10s%-4.4s" of its order and
// line parts) with the purchase-order number (blank when raising failed), or
// rewrites the one it has; a row another user holds is waited for. -1
// written; 0 not (the table or the row could not be had or written), the
// open transaction then marked failed.
int write_order_xref(const char* directory, const char* sales_line, const char* pop_number);
// Erases every cross reference whose key on the key number starts with the
// prefix (an order number or a line key). False when one could not be read
// or erased: the open transaction is then marked failed.
[[nodiscard]] bool delete_order_xrefs(const char* directory, int key_number, const char* prefix);

// -1 when the link of the exact key on the key number (1 sales line,
// 2 purchase line) was read into row, else 0.
int read_b2b_link(const char* key, int key_number, optopo_rec* row);
// Sets the fields given (null: left as read) of the link of the exact key,
// read under lock and waited for while another user holds it ("b2b_locked"
// to an operator, a bounded wait otherwise);
// a new row holds only the fields given. -1 written, 0 not (the open
// transaction then marked failed).
int write_b2b_link(const char* key, int key_number, const char* sales_line, const char* purchase_line,
                   const char* required_date, const char* ship_date, const char* received);
// Erases the links of a line key on its side (on side 2 every sales line of
// the purchase line), or of every line of an order number, each under lock
// (waited for while another user holds it). False when a link could not be
// read or erased (the status code says why).
bool delete_b2b_links(const char* key, int side);
// Side 1: the purchase line of a sales line; side 2: the latest sales line of
// a purchase line. Null when none; the buffer is the next call's.
const char* b2b_link_counterpart(const char* key, int side);
// The sales line linked to the purchase line whose order has the highest part
// number after its "/" (the first among equals); null when none.
const char* latest_sales_line_of_po_line(const char* purchase_line);
// A purchase line's due date moved: with update_po_line the line takes it
// (under its order's lock); the link of its latest sales line takes it as its
// ship date; with update_order that sales order's header is marked "y" after
// its hold flag. -1 done, 0 failed (what was changed before stays).
int b2b_po_line_date_update(const char* purchase_line, const char* date, int update_order, int update_po_line);

// The supplier code (8 characters) purchasing buys the item from: its first
// or second supplier as "STSUPPSEL" starts with "P" or "L"; 8 blanks
// otherwise or without an item. The buffer is the next call's.
const char* stock_default_supplier(const stock_rec* stock);

// The order's "P" lines (on the open order-line table) with the purchase
// order raised for each, "satisfied" without a cross reference, "not_raised"
// with a blank number, "xref_not_read" when it could not be read. F2 and F9
// only sound the bell.
void xref_browse(int line_handle, const char* order_number);
// The back-to-back links of an order on a side (1 its sales lines, 2 the
// lines of a purchase order) with the other side's number, warehouse and
// product, received flag and dates; the keys flag offers the despatch keys.
// 0 when left with F1, else -1.
int b2b_link_browse(const char* order_number, int side, int keys_flag);
