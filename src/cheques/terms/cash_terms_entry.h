// One page of a document's instalments entered in the open form
// "pay_dets_417" (cash-management tables): days (or month and day),
// percentage, amount, balance indicator, payment type and status.
#pragma once

#include <vector>

struct term_item;

// The page of five from the offset until F1 or an accepted F3, F6 or F9
// (the list grows to cover the page; F6 moves the offset a page on, F3
// back to the start). The key. The required number and the due-date kind
// are those of the payment category.
int cash_terms_page_input(std::vector<term_item>* list, int* page_offset, char category_kind,
                          bool consolidation_warning, int required);
