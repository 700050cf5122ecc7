// The order lists of the order enquiry: every order of an alpha code or a
// customer, or every line of a product, with the group's totals, paged,
// printed and moved on to the next key.
#pragma once

#include <map>
#include <string>

#include "src/orderentry/enquiry/enquiry_run.h"

// Where a page of the list starts: after the order that ends the page
// before it, found again by that order's alpha or customer code.
struct list_page_start {
  char order_no[11];
  char key_code[9];
};

// The state of the list of one key (a group).
struct enquiry_list {
  std::string form;  // "cust_summary", "alpha_summary", "prod_summary"
  std::string group_key;
  std::string next_key;       // the key of the first order (line) after the group
  bool end_of_table = false;  // the group reaches the end of the table
  int rows = 10;
  int count = 0;  // orders (modes "a", "c") or lines ("p") of the group
  int pages = 1;
  int page = 0;
  int shown = 0;             // orders (lines) of the group read for the pages so far
  char read_key[121] = {};   // the position of the page reads
  char last_order[11] = {};  // the order of the last line read (mode "p")
  double value = 0, gross = 0;
  double forward = 0, allocated = 0, back_order = 0, despatched = 0, invoiced = 0;
  std::string unit, description, description2, search_text;
  std::map<int, list_page_start> page_index;  // pages 2 to n
  char status_texts[14][80] = {};
};

// F7 on the selection screen: the list of run->key in run->mode.
void enquiry_order_lists(enquiry_run* run);

// Counts and totals the group of the key and opens its summary form; the
// count is 0 when the key has no order (or the operator left).
void enquiry_list_count(enquiry_run* run, enquiry_list* list);

// Shows the next page of the group (from its start on page 1).
void enquiry_list_page(enquiry_run* run, enquiry_list* list);

// Asks for a page number from 1 to the count on form "get_page"; true on
// F9 with the number in *page.
bool enq_page_prompt(int* page, int pages);

// The index into the 14 status texts of an order.
int list_status_index(const ophead_rec& header);

// The amounts of one order as the lists show them; a credit note's are
// negative.
struct list_order_amounts {
  double value = 0, gross = 0, vat = 0, supvat = 0, totvat = 0, cost = 0;
};
list_order_amounts list_amounts_of(enquiry_run* run);

// The date the lists show: required up to despatch, else despatched.
const char* list_date_of(const ophead_rec& header);

// Reads the next order of the group into run->header (from the start of
// the group when first); false at the group's end.
bool list_next_order(enquiry_run* run, enquiry_list* list, bool first);
// Reads the next non-comment line of the product group, with its order
// into run->header when it changes; false at the group's end.
bool list_next_line(enquiry_run* run, enquiry_list* list, bool first, opdet_rec* line, opdet_xstruct* extension);
