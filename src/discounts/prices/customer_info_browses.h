// The look-ups of customer product information that the program
// "customer_info" and order-line entry offer.
#pragma once

// Each answers 1 when F9 chose a row, else 0. By product (key 1) and by
// customer product code (key 4) from the start: the buffer receives the
// row's first 49 characters. By customer (key 3) from the customer in the
// buffer's first 8 characters, that customer's rows only: the buffer
// receives "%-20.20s%-8.8s %-20.20s" (product, customer, customer product
// code). The buffer holds at least 50 bytes.
int custinf_browse_by_product(char* buffer);
int custinf_browse_by_customer(char* buffer);
int custinf_browse_by_cu_code(char* buffer);

// F2 of the program's customer field: a choice of the three look-ups; 1
// when a row was chosen (buffer as above), else 0.
int custinf_browse_choice(char* buffer);
