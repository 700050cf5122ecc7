// The scheme discounts of an order line being stored: worked out through the
// charge engine (class "DISC", entity "sop_order_detail") unless the line is
// unchanged since its discounts were stored, and taken off its net prices.
#pragma once

struct order_ctx;
struct line_ctx;
struct opdet_rec;
struct LinkedList;

// 0 when the stored line of the same key has the same product, warehouse,
// unit, ordered and despatched quantities (at the quantity decimals) and
// list price (at the price decimals); -1 otherwise or when none is stored.
int line_unchanged(const opdet_rec* line, int price_decimals, int quantity_decimals);

// The discount step of the line in the line context: its discounts (the
// stored ones when the line is unchanged, else calculated; after F4 as the
// last function key those of the manual discount window) are summed and
// taken off its net prices; after F9 they replace the line's stored rows
// (in line entry, with the line: see line_discounts_entry_begin).
// A new line (no line number yet) takes the order's next line key, and the
// line context's last line the number before it. The discount-applied mark
// (byte 188) becomes "Y". The line list stays
// alive only after an F8 recalculation, for the next call. False when F9
// could not store them (a stored row held by another user, a failed write,
// reported): the stored rows and the line's prices stay as they were and an
// open document is failed.
bool line_discount_calc(order_ctx* order, line_ctx* line);

// The year the discount calculations pass: "%4d" of the four-digit form of
// the year text (system key "SLYEAR").
void discount_year_text(char (&year)[5], const char* year_text);

// After a charge calculation of the entity (order or line key) that failed:
// the list holds the entity's stored discounts again (a line's kept for its
// store, when there are), so that nothing is shown or stored over them that
// the calculation could not tell.
// False when a stored row could not be read back: the list is then short of
// rows and must not be stored over them (the open document is failed).
[[nodiscard]] bool keep_stored_discounts(LinkedList* repository, LinkedList* classes, const char* entity_key);

// One entry of a line in line entry's row, from its first step to its
// last. Discounts accepted with F9 meanwhile while no transaction is open
// (the price entry comes before the row's transaction begins) are kept for
// the line's store rather than written: the store writes them in the row's
// transaction with the line (line_discounts_store), so that a row left
// before its line is stored, refused or cut short leaves the stored
// discounts as they were. Until then the line's stored discounts read by
// the discount step (keep_stored_discounts) are the ones kept. What is
// kept goes when the entry ends; a row stored again after a question
// writes it again. Line entry calls the two around the row's steps.
void line_discounts_entry_begin();
void line_discounts_entry_end();

// The line's store: the discounts kept for the line in entry replace its
// stored rows, in the transaction open. True when none are kept or they
// were written; false when they could not be (reported, the open
// transaction failed).
[[nodiscard]] bool line_discounts_store();

// Sum of the list's charge values, each rounded to the decimals.
double discount_list_total(LinkedList* repository, int decimals);
