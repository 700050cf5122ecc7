// Printing of supplier letters: each letter of a print list on the form
// "letter_form" of "cm"/"pl_letter_spool", with the supplier's and the
// company's details, the amount in figures and words and the presenting
// bank.
#pragma once

#include <cstdio>

#include "src/datafile/list/linked_list.h"


// Prints the letters of the list (15-byte records of supplier and letter
// number) on the spool given, or on a spool of class 4 of its own. Letters
// or suppliers no longer on file are passed over. The number printed.
int print_supplier_letters(LinkedList* print_list, FILE* spool);
