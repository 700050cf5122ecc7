// The dictionary definition of bmwod.m as far as its fields are known here.
#include "src/mrp/bmwod_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the component line's named fields and its two keys with the dictionary when the
// constant is constructed. Offsets follow the struct, but lengths are written by hand and can be
// shorter than the member, as with product, 20 of 22 bytes. The product key leaves out the
// warehouse, so lines from different warehouses share it.
const dictionary::Registration bmwod_definition({
    bmwod_file, "bmwod", "bmwod.m", "BMFILESDD", "Works-order components", 'S', sizeof(bmwod_rec),
    {{"order_number", 1, offsetof(bmwod_rec, order_number), 10},
     {"line_number", 1, offsetof(bmwod_rec, line_number), 4},
     {"line_type", 1, offsetof(bmwod_rec, line_type), 1},
     {"warehouse", 1, offsetof(bmwod_rec, warehouse), 2},
     {"product", 1, offsetof(bmwod_rec, product), 20},
     {"date", 1, offsetof(bmwod_rec, date), 10},
     {"decimals", 1, offsetof(bmwod_rec, decimals), 1},
     {"quantity_issued", 5, offsetof(bmwod_rec, quantity_issued), 8, 4},
     {"quantity_required", 5, offsetof(bmwod_rec, quantity_required), 8, 4},
     {"quantity_allocated", 5, offsetof(bmwod_rec, quantity_allocated), 8, 4}},
    {{"bmwod_key", {"order_number", "line_number"}, true}, {"bmwod_product", {"product"}, false}},
    {}});

}  // namespace
