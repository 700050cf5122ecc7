// The dictionary definition of podet.m.
#include "src/purchasing/po_line_table.h"

#include "platform/core/dictionary.h"

namespace {

const dictionary::Registration podet_definition({
    podet_file, "podet", "podet.m", "POFILESDD", "Purchase order lines", 'S', sizeof(podet_rec),
    {{"order_no", 1, 0, 10},
     {"line_no", 1, 10, 4},
     {"line_type", 1, 16, 2},
     {"warehouse", 1, 18, 3},
     {"product", 1, 22, 21},
     {"unit", 1, 66, 11},
     {"weight", 5, 245, 8, 5},
     {"qty_decimals", 1, 359, 2},
     {"conv_operator", 1, 363, 2},
     {"conv_factor", 5, 365, 8, 5},
     {"unit_price", 5, 421, 8, 5}},
    {{"podet_key", {"order_no", "line_no"}, true}},
    {}});

}  // namespace
