// The dictionary definition of posinf.m.
#include "src/purchasing/supplier_stock_info.h"

#include "platform/core/dictionary.h"

namespace {

const dictionary::Registration posinf_definition({
    posinf_file, "posinf", "posinf.m", "POFILESDD", "Supplier stock information", 'S', sizeof(posinf_rec),
    {{"supplier_item", 1, offsetof(posinf_rec, key), 30}, {"lead_time", 5, offsetof(posinf_rec, lead_time), 8}},
    {{"posinf_key", {"supplier_item"}, true}},
    {}});

}  // namespace
