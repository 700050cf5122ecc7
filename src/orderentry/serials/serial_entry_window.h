// The serial-number window of a pick confirmation: the numbers the order
// needs, entered page by page on form "serial_entry" and stored in
// opserial.m when the operator accepts them and they pass the checks.
#pragma once

#include "src/datafile/list/linked_list.h"

inline constexpr int serial_page_rows_max = 50;

// The page arrays of form "serial_entry".
struct serial_page {
  char warehouse[serial_page_rows_max][3];
  char product[serial_page_rows_max][21];
  char serial_no[serial_page_rows_max][21];
};

// Runs the window for the order; nothing is stored unless it ends with F9.
void serial_entry_window(const char* order_no);

// 1 when the operator accepted with F9 and every check passed, 0 after F1.
int serial_entry_pages(LinkedList* list, int total, int loaded, const char* order_no);
// Shows page (from 0) of the list and binds its fields; the number bound.
int serial_page_show(LinkedList* list, int page, int rows, int total, serial_page* arrays);
// Takes the page's fields back into the list.
void serial_page_take(LinkedList* list, int page, int rows, int total, const serial_page* arrays);
// F4: fills consecutive numbers of a range from the row of the field on;
// the records keep their states.
void serial_range_fill(LinkedList* list, int page, int rows, int total, int field);
// Shows "page_no" with the page from 1 and the number of pages.
void serial_page_number(int page, int pages);
// Replaces the order's rows in opserial.m by the list's assigned numbers.
void serial_rows_store(LinkedList* list, const char* order_no);
