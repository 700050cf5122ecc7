// The VAT code and VAT-inclusive flag of the purchase document line a coding
// belongs to.
#pragma once

#include <string>

// key: the type letter and the line's reference. "I" and "S" an invoice
// line (its code when on file, inclusive "y" when the code holds VAT within
// a gross amount), "O" and "T" an order line (its code when on file, with
// the code's own inclusive flag under DA0940), "R" a requisition line (its
// code and inclusive flag as stored); any other letter, or an empty code,
// the default "POVATCODE" and "y"/"n" by "POINCPRICE". vat_code_out holds 4
// bytes, inclusive_out 2.
void po_document_vat_code(const char* key, char* vat_code_out, char* inclusive_out);
// The VAT code stored on the purchase-invoice line of the reference (3
// characters); empty when the line is not on file.
std::string po_invoice_line_vat_code(const char* reference);
