// The net value of a purchase document line: its value less the VAT it
// contains.
#pragma once

// Type "R": the requisition line of the key (requisition number 10 and line
// number), its gross amount less the VAT in it by its VAT code. Any other
// type: the purchase-order line of the key, its ordered quantity at its unit
// price less the VAT in it by its VAT code. 0 when the line is not found.
double requisition_line_net_value(const char* document_type, const char* line_key);
