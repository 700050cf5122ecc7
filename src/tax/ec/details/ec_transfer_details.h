// The EC trade details of a stock transfer: the defaults of its header
// (form "st_transfer_header") and the rows of its lines (stkaude.m, form
// "st_transfer_details" with one element per line slot).
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// The transfer buffer a stock transfer passes: the line key (document and
// slot digit) and the header's defaults of its lines.
struct ec_transfer_buffer {
  char line_key[12];
  char deliv_terms[4];
  char nat_of_tranac[3];
  char mode_of_transp[2];
};
#pragma pack(pop)
static_assert(sizeof(ec_transfer_buffer) == 21);
static_assert(offsetof(ec_transfer_buffer, deliv_terms) == 12);
static_assert(offsetof(ec_transfer_buffer, mode_of_transp) == 19);

// Edits the three defaults in the buffer; -1 when accepted with F9.
int ec_transfer_header_details(ec_transfer_buffer* buffer);
// The row of the buffer's line; a missing row takes the statistical
// indicator of the product's EC row (warehouse and product) and the
// buffer's defaults. Mode 1 writes a missing row; mode 2 shows it; mode 0
// edits its four fields, saving on F9 when the indicator is one of Y, N, E,
// S. The document's other slots are shown beside it except in mode 1. -1 in
// modes 1 and 2 and when saved; 0 otherwise.
int ec_transfer_details(ec_transfer_buffer* buffer, int mode, int handle, int handle_given, const char* product_key);
