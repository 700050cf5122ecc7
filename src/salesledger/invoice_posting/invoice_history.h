// Services around the invoice batch rows: the compact history of posted
// invoices (slinvh.m) and the customer whose credit category counts.
#pragma once

#include <cstddef>

struct slinv_rec;
struct slcust_rec;

inline constexpr int slinvh_file = 1020;
inline constexpr std::size_t slinvh_size = 367;

struct slinvh_rec {
  char bytes[slinvh_size];  // key 1: the invoice key, 24 characters
};

// The history row of the invoice row: its fields copied, all else zero.
void invoice_history_fill(const slinv_rec& invoice, slinvh_rec* history);
// Mode 0 writes or rewrites the invoice's history row, mode 1 deletes it.
// False when storage refused a write (a missing row on delete is no fault).
bool invoice_history_update(const slinv_rec& invoice, int mode);

// The credit category (byte 224) of the customer, or with "SLCREDREF"
// "INVOICE" that of its invoice-to customer when on file.
const char* credit_reference_text(const slcust_rec& customer);
