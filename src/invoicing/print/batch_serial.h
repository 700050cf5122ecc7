// The batch and serial-number section under a product line of an invoice
// or credit note: one line per batch, serial numbers in array lines or
// folded into ranges, with the column heading and the tail.
#pragma once

struct invoice_run;
struct LinkedList;

// Prints the batches or serial numbers of run.line; credit notes continue
// per product in credit_serial_list.
void print_batch_serial(invoice_run& run, LinkedList* credit_serial_list);
// Print the block "batch_line" or the serial array line; after a page
// overflow the fields are bound again and the block printed again.
void print_batch_line(invoice_run& run);
void print_serial_line(invoice_run& run);
// The heading and tail blocks: "serial_head"/"serial_tail" for serial
// ranges of a serial-numbered line, else "batch_head"/"batch_tail".
void print_batch_head(invoice_run& run);
void print_batch_tail(invoice_run& run);
// Prints the serial numbers of the list in key order as ranges of
// consecutive numbers, several to a block "serial_range".
void print_serial_ranges(invoice_run& run, LinkedList* list, int mode);
