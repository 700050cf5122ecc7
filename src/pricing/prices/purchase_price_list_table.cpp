// The dictionary definition of the purchase price lists (polist.m): the
// sales layout with the supplier in front of the key.
#include "platform/core/dictionary/dictionary.h"
#include "src/pricing/prices/price_tables.h"

namespace {

const dictionary::Registration polist_definition({
    polist_file, "polist", "polist.m", "POFILESDD", "Purchase price lists", 'S', price_list_size,
    {{"supplier", 1, 0, 8},
     {"list_code", 1, purchase_list_layout.list, 3},
     {"product", 1, purchase_list_layout.product, 20},
     {"marker", 1, purchase_list_layout.marker, 2},
     DICTIONARY_FIELD("price", 5, price_list_rec, price, 5),
     DICTIONARY_FIELD("new_price", 5, price_list_rec, new_price, 5)},
    {{"polist_key", {"supplier", "list_code", "product", "marker"}, true}},
    {}});

}  // namespace
