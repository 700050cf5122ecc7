// The dictionary definition of the last-price table.
#include "src/discounts/prices/last_price_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the table's layout when the program starts, as the constructor of a static object.
// Each field's offset and width must agree with the packed oplastpr_rec; the last one ends at 135
// + 8 = 143, the record size. The keys are listed in their numbered order.
const dictionary::Registration oplastpr_table(
    {oplastpr_file, "oplastpr", "oplastpr.m", "OPFILESDD", "Last prices", 'S', int(oplastpr_size),
     {{"line_key", 1, 0, 15},
      {"product", 1, 15, 20},
      {"customer", 1, 35, 8},
      {"stamp", 1, 43, 13},
      {"warehouse", 1, 56, 3},
      {"unit", 1, 59, 11},
      {"discount_kind", 1, 70, 2},
      {"header_text", 1, 72, 21},
      {"customer_alpha", 1, 93, 9},
      {"order_date", 1, 102, 9},
      {"despatched", 5, 111, 8},
      {"list_price", 5, 119, 8},
      {"discount", 5, 127, 8},
      {"net_price", 5, 135, 8}},
     {{"oplastpr_line", {"line_key"}, true}, {"oplastpr_pair", {"product", "customer", "stamp"}, false}},
     {}});

}  // namespace
