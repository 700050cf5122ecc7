// The sales-ledger batch audit rows (slbataud.m): one row for each batch of
// invoices waiting for the sales-ledger posting.
#pragma once

#include <cstddef>

inline constexpr int slbataud_file = 803;

#pragma pack(push, 1)
struct slbataud_rec {
  char batch[8];     // key 1: the batch name, blank-padded
  char type[2];      // "I": invoices of the invoice run
  char status[2];    // "E": entered, not yet posted
  char reserved_12[10];
};
#pragma pack(pop)
static_assert(sizeof(slbataud_rec) == 22);
static_assert(offsetof(slbataud_rec, type) == 8);
static_assert(offsetof(slbataud_rec, status) == 10);

// Registers the batch for the sales-ledger posting: a new row of type "I"
// and status "E" unless the batch has one. False when the table could not
// be opened, read or written.
[[nodiscard]] bool sl_batch_audit_register(const char* batch_name);
