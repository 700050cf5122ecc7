// The browse of the receipt rows of purchase-order lines' variance history.
#pragma once

struct povhst_rec;

// Browses the "REC" rows, limited to the order (and line) when given, and
// to the warehouse and product when given; the chosen row in row.
void BrowseReceiptHistory(const char* order_no, const char* line_no, const char* warehouse, const char* product,
                          povhst_rec* row);
