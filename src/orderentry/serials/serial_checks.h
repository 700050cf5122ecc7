// The checks of the serial numbers entered for an order: every line served
// by numbers of its product, blanks, the format and duplicates.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"
#include "src/orderentry/serials/serial_entry_list.h"

// Assigns the list's numbers to the order's serial-tracked lines and checks
// them: 9 when every check passed, else 0 after the refusal was shown.
int serial_entry_check(LinkedList* list, const char* order_no);
// -1 when the line's numbers are acceptable, else 0.
int serial_line_check(LinkedList* list, const opdet_rec& line);
// -1 accepted, 0 refused (the record is re-read and may become a duplicate
// the operator accepted).
int serial_number_check(LinkedList* list, const char* wh_product, serial_entry_rec* record, const opdet_rec& line);

// 2 when the first other record of the list with the same number (not an
// accepted duplicate) is of the same warehouse and product, else 0.
int serial_repeated_in_list(LinkedList* list, const serial_entry_rec& record);
// -1 when a stored row of another order's line of the same warehouse and
// product holds the number, 1 when the rows or lines cannot be read (the
// status in the status code), else 0.
int serial_on_other_order(const char* wh_product, const char* serial_no, const opdet_rec& line);
// -1 when a queue memo row of the warehouse and product holds the number,
// 1 when the memos cannot be read, else 0.
int serial_in_queue_memo(const char* wh_product, const char* serial_no);
// Prints the accepted duplicate on the system log.
void serial_duplicate_log(const serial_entry_rec& record, const opdet_rec& line);

// Before a pick confirmation is accepted: -1 when the order's serial numbers
// may stand by "OPSNBLANK", 0 after "blank_serial".
int serial_blank_check(const char* order_no);
