// Page-by-page entry of a document's instalments in the open
// payment-details form: days and percentage ten a page, or with the
// cash-management tables five a page with amounts, balance, payment type
// and status.
#pragma once

#include <vector>

#include "src/cheques/terms/terms_owner.h"

// One page of the list from the offset until F1 or an accepted F3, F6 or
// F9: the list grows to cover the page, F6 moves the offset a page on, F3
// back to the start. The key. The required number of instalments is the
// method's or category's (0: any number), the due-date kind the category's.
int InputPaymentTerms(std::vector<term_item>* list, int* page_offset, char category_kind, bool consolidation_warning,
                      int required);

// Loads the document's instalments, takes them page by page until F1 or an
// accepted F9 and stores them on F9 (with the block's details for a
// contract owner); a list that cannot be stored is told ("terms_not_stored")
// and the page is taken again. The key that ended it.
int GetPaymentTerms(const terms_document& document, const paydet_block& block, char category_kind,
                    bool consolidation_warning, int required);
