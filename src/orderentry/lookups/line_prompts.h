// Entry prompts of the order screens: the number of labels of an order, the
// key legend of the quantity field and the page count of an order's lines.
#pragma once

#include "src/cyclor/rows/order_header.h"

// Asks for the order's number of labels on form "label_form" (0 or more,
// accepted with F9) and puts it into the header, which the caller stores
// with the rest of the document. An existing order (existing -1) starts
// from its stored number.
void label_quantity_entry(int existing, ophead_rec* header);

// Shows the key legend of the quantity field for the line type and the five
// switches of the caller.
void quantity_key_legend(const char* line_type, int switch_1, int switch_2, int switch_3, int switch_4,
                         int switch_5);

// The number of pages of the order's lines, eight lines a page (at least
// one), also shown as page 1 of that many on form "main".
int order_page_count(int line_handle, const char* order_no);
