// The stored discounts of a whole order: adding to one, copying them to
// another order number, and spreading the apportioned order discounts over
// the order's lines at invoicing.
#pragma once

struct ophead_rec;
struct LinkedList;

// Adds to the list the entity's active "DISC" rows whose charge code is
// marked "y" (apportioned over the order's lines at invoicing); the number
// added.
int apportioned_discounts_load(LinkedList* list, const char* entity_key);

// Adds the amount to the charge value of the repository row of the key and
// rewrites it. 0; a missing row is left alone. -1 when the row could not be
// read (held by another user, a failed table) or rewritten: the status code
// says why and the open transaction is marked failed, so that it cannot
// commit without the amount.
int cgrepos_add_amount(const char* repository_key, double amount);

// Copies the order's active "DISC" rows to the new order number (entity keys
// and key 3 renumbered, sequences continued); with delete_old the old rows
// go, in the same transaction. The number of rows written, or -1 when a
// delete or write failed (nothing is then changed).
int order_discounts_copy(const char* old_order_no, const char* new_order_no, int delete_old);

// Spreads each active order-level discount whose charge code is marked "y"
// over the lines that take part in discounts, in proportion to their values
// (the last line takes what rounding leaves): each line's net prices fall by
// its share per despatched quantity (a line despatching nothing keeps its
// prices), the header's order discount amount rises by the share, and the
// order-level row is replaced by line-level rows. The lines and rows change
// in one transaction; the caller writes the header. -1 done, 0 failed.
int order_discounts_apportion(ophead_rec* header);
