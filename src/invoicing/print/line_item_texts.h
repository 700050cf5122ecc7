// Texts of a document line's item that every order document prints: the
// foreign descriptions of the product and of its unit, and the customer's
// own code and descriptions of the product.
#pragma once

#include <string>

struct ophead_rec;
struct opdet_rec;

// The foreign texts of the line's product (in the order's language) and of
// its unit (pseudo-warehouse "dd"; in the company language when set, else
// with customer languages in the order's).
struct foreign_texts {
  char product_short[21] = "", product_long[41] = "";
  char unit_short[21] = "", unit_long[41] = "";
};
foreign_texts line_foreign_texts(const ophead_rec& header, const opdet_rec& line, const char* company_language,
                                 bool customer_language);

// The customer's own code, short and long description of the line's
// product (opcustin.m by product and customer), blanks trimmed: false when
// the customer has none.
bool line_customer_product(const ophead_rec& header, const opdet_rec& line, std::string out[3]);
