// The dictionary definitions of the works-order cost tables.
#include "src/mrp/works_orders/wo_cost_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the two works-order cost tables to the data dictionary through file-scope objects,
// built during static initialisation, that tie a file number and name to the record size, listed
// fields and key.
const dictionary::Registration bmwocst_definition({
    bmwocst_file, "bmwocst", "bmwocst.m", "BMFILESDD", "Works-order costs", 'S', sizeof(bmwocst_rec),
    {DICTIONARY_FIELD_CHARS("order_number", 1, bmwocst_rec, order_number),
     DICTIONARY_FIELD_CHARS("warehouse", 1, bmwocst_rec, warehouse),
     DICTIONARY_FIELD_CHARS("product", 1, bmwocst_rec, product),
     DICTIONARY_FIELD("bom_kind", 1, bmwocst_rec, bom_kind),
     DICTIONARY_FIELD("route_kind", 1, bmwocst_rec, route_kind)},
    {{"bmwocst_key", {"order_number"}, true}},
    {}});

// The cost groups are not listed as fields, though the record size covers them. Offsets come from
// the packed struct, so they follow a changed layout; the width 8 is written by hand.
const dictionary::Registration bmwocstln_definition({
    bmwocstln_file, "bmwocstln", "bmwocstln.m", "BMFILESDD", "Works-order cost lines", 'S', sizeof(bmwocstln_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, bmwocstln_rec, key),
     DICTIONARY_FIELD_CHARS("component", 1, bmwocstln_rec, component),
     DICTIONARY_FIELD_CHARS("kind", 1, bmwocstln_rec, kind),
     DICTIONARY_FIELD_CHARS("unit", 1, bmwocstln_rec, unit),
     {"quantity_required", 5, offsetof(bmwocstln_rec, quantity_required), 8, 4},
     {"quantity_per", 5, offsetof(bmwocstln_rec, quantity_per), 8, 4}},
    {{"bmwocstln_key", {"key"}, true}},
    {}});

}  // namespace
