// The address labels of an order printed with its despatch or ship note.
#pragma once

struct note_run;

// Prints the order's label count ("no_labels") of address labels on the
// form "label_print" (selected by the caller): the labels stand side by
// side in the elements of its array fields ("destination_1" gives their
// number), each with the company lines and the delivery address, and each
// row of them is printed as block "labelprint". A count of 0 prints none.
void print_address_labels(note_run& run);
