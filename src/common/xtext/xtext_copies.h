// Copies of extended texts from one owner to another, the default header
// and invoice texts of an order built from its customer's standard text,
// and the deletion of an order's texts.
#pragma once

#include <vector>

// Type 4 copies the delivery schedule's header text (28-character key) to
// the order's header text, type 5 one order's header text to another;
// other types do nothing.
void xtext_header_copy(int type, const char* new_owner, const char* old_owner);
// Type 4 copies a schedule line's text (18) to an order line's (14); type 5
// every line text of the old order (its first 10 characters) to the new
// order, numbered on across the whole order; other types do nothing.
void xtext_line_copy(int type, const char* new_owner, const char* old_owner);
// Type 5 builds the order's header text, type 6 its invoice text, from the
// customer's standard text, its pages chosen by system key "OPTEXTPG"
// (respectively "OPINVTXT"); the type is returned, and other types do
// nothing.
int xtext_default_copy(int type, const char* order_no, const char* customer);
// Reads a page list such as "1,3-5" (pages 1 to 100) into distinct
// ascending pages; false when the value is invalid.
bool xtext_page_list(const char* value, std::vector<int>& pages);
// Type 5 erases the order's header text and every line text of the order.
void order_texts_delete(int type, const char* order_no);
