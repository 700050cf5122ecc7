// The prints of the order enquiry's order lists: the orders of a customer
// or an alpha code, and the lines of a product.
#pragma once

#include "src/orderentry/enquiry/enquiry_lists.h"

// Prints the group's orders on "print_cust_summ" (customer) or
// "print_alpha_summ" (alpha code).
void enquiry_print_order_list(enquiry_run* run, enquiry_list* list);
// Prints the group's lines on "print_prod_summ".
void enquiry_print_product_list(enquiry_run* run, enquiry_list* list);
