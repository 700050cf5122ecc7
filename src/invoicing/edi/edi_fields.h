// Small helpers of the EDI invoice rows: blank-filled texts, ddmmyy dates,
// the order key and the partner row of the document's account.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "src/invoicing/edi/edi_rows.h"

struct invoice_run;

// The text blank-filled to width characters (the field's width less its
// zero by default) and a zero after it; the rest of the field zero.
template <std::size_t N>
void eo_put_text(char (&field)[N], std::string_view text, std::size_t width = N - 1) {
  std::memset(field, 0, N);
  const std::size_t length = text.size() < width ? text.size() : width;
  std::memcpy(field, text.data(), length);
  std::memset(field + length, ' ', width - length);
}

// A date text as ddmmyy: "dd/mm/yy" loses its slashes, six characters
// stand as they are; anything else gives "".
std::string eo_ddmmyy(std::string_view date);

template <std::size_t N>
void eo_put_date(char (&field)[N], std::string_view date) {
  eo_put_text(field, eo_ddmmyy(date), 6);
}

// The key of an order's rows: its number blank-filled to 10 characters.
std::string eo_order_key(std::string_view order_no);

struct eo_head_row;
// The current order's head row read with lock, after the run's last lock
// on the table is let go; a row another user holds is waited for (bounded
// when unattended). The status of the read: -2 no row, below 0 a failure.
int eo_head_read_locked(invoice_run& run, eo_head_row& row);

// The account of the current document that its partner row is kept under
// ("EOOPINVREF": "INVOICE" the invoice account, "GROUP" the group account,
// else the statement account).
std::string eo_partner_account(const invoice_run& run);

// Reads the partner row of that account from eostatic.m; false when the
// table is not open or has no row for it.
bool eo_static_read(const invoice_run& run, eo_static_row* row);
