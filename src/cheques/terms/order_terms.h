// The instalments of an order or invoice as the payment-terms window works
// with them: term items to and from the letter-terms rows, and the terms
// set's defaults written for a document.
#pragma once

#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/paydet_block.h"

struct ophead_rec;
struct ophead_xstruct;
struct terms_document;

struct term_item {
  char term_no[4];
  char terms[4];
  double percentage;
  double amount;
  char balance_ind[2];
  char payment_type[5];
  char status[2];
};

void letter_term_to_item(term_item* item, const letter_term_rec& row, const letter_term_ext& extension);
void item_to_letter_term(letter_term_rec* row, letter_term_ext* extension, const char* document,
                         const term_item& item);

// Mode 'D' reads the term of the item's term number, 'N' the document's next
// term after it. True when found (the item then holds it).
bool order_term_read(char mode, const char* document, const char* term_no, int lock, term_item* item);
// Writes the item new.
bool order_term_write(const char* document, const term_item& item);

// Replaces the document's instalments (in its owner's table) by those of
// the block's terms set;
// with take_description the set's description goes into the block. With the
// cash-management tables and features 659 and 766 the set's fixed amounts
// of a document in a currency (blank: the base currency) are brought back to
// the base currency at the rate of the document date; without that rate
// "rate_missing" is shown and nothing is changed. False when nothing was
// changed for want of a rate or an instalment could not be written.
bool write_default_terms(const terms_document& document, paydet_block* block, const char* currency,
                         const char* document_date, bool take_description);
