// The tax of an invoice shared out over its payment letters (cecpvat.m),
// so that tax can be followed letter by letter.
#pragma once

struct LinkedList;
struct letter_generation_call;

// For each letter of the invoice and each code of the call's letter VAT
// list, its share of goods and tax (the last letter takes what is left);
// then the charges of the charge tax list added to the rows of their
// letters and codes.
void share_letter_tax(const letter_generation_call& call, int letters_written, LinkedList* charge_tax_list);
