// The dictionary definition of posinf.m.
#include "src/purchasing/supplier_stock_info.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// A static object hands the layout of posinf.m to the dictionary during program start-up, so no
// call is needed. Its single key spans the whole 31-byte key member: supplier, warehouse and
// product are searched as one string.
const dictionary::Registration posinf_definition({
    posinf_file, "posinf", "posinf.m", "POFILESDD", "Supplier stock information", 'S', sizeof(posinf_rec),
    {DICTIONARY_FIELD_CHARS("supplier_item", 1, posinf_rec, key),
     DICTIONARY_FIELD("description", 1, posinf_rec, description),
     DICTIONARY_FIELD("second_text", 1, posinf_rec, second_text),
     DICTIONARY_FIELD("price", 5, posinf_rec, price),
     DICTIONARY_FIELD("unit", 1, posinf_rec, unit),
     DICTIONARY_FIELD("lead_time", 5, posinf_rec, lead_time)},
    {{"posinf_key", {"supplier_item"}, true}},
    {}});

}  // namespace
