// What the fixed-asset templates of order lines take from the product: its
// fixed-asset integration flag and its model number.
#pragma once

#include <cstddef>

// The product's fixed-asset integration flag (one character), blank when
// the product is not found.
char product_fa_integration(const char* stock_key);

// The product's model number into model (cut to size - 1); model is left as
// it was when the product is not found. 1 when found.
int product_model_number(const char* stock_key, char* model, std::size_t size);
