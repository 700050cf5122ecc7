// Release of deferred VAT (VAT due on payment) when a payment is allocated
// to a sales-ledger item: the due share of each deferred register row moves
// into a new register row under one new protocol number, and the VAT to
// move between the deferred-VAT and VAT accounts is collected by code.
#pragma once

#include "src/datafile/list/linked_list.h"
#include "src/salesledger/tables/slitem_table.h"

// Errors of a release.
namespace deferred_vat_error {
constexpr int none = 0;
constexpr int no_protocol_number = 1;
constexpr int vat_code = 2;
constexpr int no_deferred_account = 3;
// A deferred row could not be read or stayed held by another user, or a
// release row or a lowered row could not be written: nothing of that row
// stands, the caller's open transaction is marked failed, and no further
// row is released.
constexpr int not_stored = 4;
}  // namespace deferred_vat_error

// Releases the share of the item's deferred VAT that the amount paid makes
// due, by mode "ALL" (all on any payment), "PART" (in proportion), "END"
// (all on the settling payment) or "NONE". Ledger "SL" only. 1 when
// something was released, else 0; error receives a deferred_vat_error.
// With DA0659 the rows of any currency are the item's, each row's own
// currency gives its decimals, net amounts reach base currency through the
// run's current_conversion, and that conversion is the same afterwards.
int deferred_vat_release(const slitem_rec* item, double amount_paid, const char* item_reference, const char* mode,
                         const char* account, const char* currency, const char* ledger, int base_decimals,
                         int transaction_decimals, int date_check, const char* posting_date, const char* period,
                         const char* year, const char* default_deferred_account, const char* rounding_rule,
                         int* error, LinkedList* vat_posting_list, const slitem_xstruct* item_extension,
                         const char* batch);
