// The dictionary definition of posinf.m.
#include "src/purchasing/supplier_stock_info.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration posinf_definition({
    posinf_file, "posinf", "posinf.m", "POFILESDD", "Supplier stock information", 'S', sizeof(posinf_rec),
    {{"supplier_item", 1, offsetof(posinf_rec, key), 30},
     {"text_34", 1, offsetof(posinf_rec, text_34), 22},
     {"description", 1, offsetof(posinf_rec, description), 22},
     {"second_text", 1, offsetof(posinf_rec, second_text), 22},
     {"price", 5, offsetof(posinf_rec, price), 8},
     {"unit", 1, offsetof(posinf_rec, unit), 6},
     {"lead_time", 5, offsetof(posinf_rec, lead_time), 8}},
    {{"posinf_key", {"supplier_item"}, true}},
    {}});

}  // namespace
