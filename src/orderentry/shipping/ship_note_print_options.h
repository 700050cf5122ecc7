// The print options asked before ship notes are printed: company, page
// list, first ship-note number and the three kinds of labels.
#pragma once

// Form "pagedef": the company (only when company_selection is "YES"), the
// page list (with stock installed), the first ship-note number (document
// kind 3 with stock installed; -1 none, shown empty), the product labels and,
// with the address-label flag, the consignment and address labels (else
// both "N"; the address answer sets the flag). The texts take: company 2,
// page_list 31, labels 2 bytes each. A refused page list, a negative number
// or a missing company bring the form back at that field. The key that
// ended the form (9 accepted, 1 abandoned); with close set the form is
// closed at the end.
int ship_note_print_options(int close, const char* company_selection, char* company, char* page_list,
                            char* product_labels, char* consignment_labels, int* address_labels,
                            double* first_number, int document_kind);
