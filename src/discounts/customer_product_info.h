// Customer product information (opcustin.m, customer_product_rows.h): the
// look-up order-line entry offers by the customer's own code.
#pragma once

#include "src/discounts/customer_product_rows.h"

// The customer's rows from the customer product code held in product (20
// characters): customer product code, product and descriptions. 1 when the
// operator chose one with F9 (product then holds its product, "%-20.20s"),
// else 0 with product left as it was.
int customer_product_browse(const char* customer, char* product);
