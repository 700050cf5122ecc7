// Existence look-ups of the rows a requisition field names: the purchasing
// service, the stock item, the warehouse, the supplier's product, the
// comment, the requisition and the order header. Each reads by its exact
// key; 1 found (the row copied when a destination is given), 0 not, the
// table status left in the status code.
#pragma once

inline constexpr int poserv_row_size = 293;
inline constexpr int po_stock_row_size = 1734;
inline constexpr int stkwh_row_size = 669;
inline constexpr int posinf_row_size = 153;
inline constexpr int pocomm_row_size = 292;
inline constexpr int poreq_row_size = 595;
inline constexpr int pohead_row_size = 681;

// Through handles kept for the run (opened on first use).
int poserv_read(const char* key, char* destination);
int po_stock_read(const char* warehouse, const char* product, char* destination);
// Forgets the kept handles without closing them, after the caller closed
// every table, so that the next look-up opens its table again.
void preq_forget_handles();

// Opening the table for the look-up and closing it after.
int posinf_read(const char* supplier, const char* warehouse, const char* product, char* destination);
int pocomm_read(const char* key, char* destination);
int po_stkwh_read(const char* key, char* destination);
int po_pohead_read(const char* key, char* destination);
// With a status other than -1 the row's status (its first character) must
// be that status.
int poreq_read(const char* key, int status, char* destination);

struct poserv_rec;
struct poserv_xstruct;
struct stock_rec;
struct stock_xstruct;
// The service or stock row with the rows of every active extension table
// (the extension record cleared first); 1 found, 0 not.
int poserv_ext_read(const char* key, poserv_rec* record, poserv_xstruct* extension);
int stock_ext_read(const char* warehouse, const char* product, stock_rec* record, stock_xstruct* extension);
