// The sales-ledger items that stand for the letters of an invoice: one
// item ("COP", or "INV" under legal paper in invoice mode) per letter, the
// letter's status set from its acceptance, and in the cash-management form
// an audit row and the two cross references between invoice and letter.
#pragma once

#include <string>
#include <vector>

#include "src/cheques/letters/ledgers/letter_item_calls.h"

struct letter_rec;

// Writes an item for every letter of the invoice, the letter's status and,
// with the cash-management tables, its audit row and cross references. 0
// every letter done; 1 an item key already existed and 2 an item could not
// be written (the walk stops, earlier letters stay) or the letters, their
// payment types or methods or the posting matrix could not be read (the
// letter's rows not written, the system log says so); 3 the invoice has
// no letters (nothing written); 4 the cross-reference table is held or cannot
// be opened (nothing written, after "file_locked" / "unable_to_open").
int post_invoice_letters(const invoice_letters_call& call);
// The invoice run's form: the items and statuses alone. 0, 1, 2, 3 as above.
int create_letter_items(const invoice_letters_call& call);

// The two cross references between the invoice (customer and invoice,
// 18 characters) and the letter's item: the invoice to "CP" + letter on the
// invoice item's date (the system date when the item is missing), and the
// letter back to the invoice on its due date, both for the amount. -1
// written, 0 not.
int write_letter_xrefs(const letter_rec& letter, const char* invoice_key, const char* document_type, double amount);

// The letters of the customer's invoice with their posting accounts (ledger
// "R"). False when the letters or their posting matrix could not be read.
bool invoice_letter_postings(const std::string& customer, const std::string& invoice_no,
                             std::vector<invoice_letter_posting>* letters);
