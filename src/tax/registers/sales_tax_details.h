// The sales tax of an order as a whole: up to three tax codes of the
// customer, computed on the order's lines, stored in the order header's
// extension record and shown in one or two currencies.
#pragma once

#include <cstdint>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"

// What the two-currency window shows.
struct tax_display {
  char code[3][4];
  char description[3][31];
  double invoiced_local[3];
  double invoiced_foreign[3];
  double tax_local[3];
  double tax_foreign[3];
  std::int32_t decimals;
  std::int32_t blank_invoiced;  // non-zero: the invoiced columns stay empty
};

// Computes the order's sales tax into the extension record (codes and
// amounts); mode 0 only computes, any other mode also shows it. With DA0525
// mode 2 shows the stored amounts instead and computes nothing.
void tax_details_show(const ophead_rec* header, ophead_xstruct* extension, int mode);
// Shows the stored codes and amounts in the two-currency window.
void tax_details_stored(const ophead_rec* header, const ophead_xstruct* extension);
// Shows the form "tax_details" until the confirm key.
void tax_details_window(const tax_display* display);
// The factor that turns local amounts into the currency ("rate_missing" and
// 1 when no rate is found).
double tax_exchange_rate(const char* currency);
