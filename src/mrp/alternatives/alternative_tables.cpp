// The dictionary definitions of the alternative BOM and route tables.
#include "src/mrp/alternatives/alternative_tables.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/works_orders/route_tables.h"

namespace {

// The reads name a key by its place in this list, so the order must stay: the day searches use key
// 2 and bom_default_route_count uses key 4. The user texts have no field entry here, but the row
// size covers them.
const dictionary::Registration bmaltx_definition({
    bmaltx_file, "bmaltx", "bmaltx.m", "BMFILESDD", "Alternative BOM cross-references", 'S',
    sizeof(bom_alt_xref_rec),
    {DICTIONARY_FIELD("finished_key", 1, bom_alt_xref_rec, finished_key),
     DICTIONARY_FIELD("alternative_key", 1, bom_alt_xref_rec, alternative_key),
     DICTIONARY_FIELD("key1_end", 1, bom_alt_xref_rec, key1_end),
     DICTIONARY_FIELD("by_day_key", 1, bom_alt_xref_rec, by_day_key),
     DICTIONARY_FIELD("start_day", 1, bom_alt_xref_rec, start_day),
     DICTIONARY_FIELD("key2_end", 1, bom_alt_xref_rec, key2_end),
     DICTIONARY_FIELD("description", 1, bom_alt_xref_rec, description),
     DICTIONARY_FIELD("end_day", 1, bom_alt_xref_rec, end_day),
     DICTIONARY_FIELD("active", 1, bom_alt_xref_rec, active),
     DICTIONARY_FIELD("default_route", 1, bom_alt_xref_rec, default_route)},
    {{"bmaltx_key", {"finished_key", "alternative_key", "key1_end"}, true},
     {"bmaltx_by_day", {"by_day_key", "start_day", "key2_end"}, false},
     {"bmaltx_alternative", {"alternative_key", "key1_end"}, false},
     {"bmaltx_route", {"default_route"}, false}},
    {}});

// The first three keys stand in the same places as in bmaltx, which lets one search routine read
// either table on key 2. There is no fourth key because a route row carries no default route.
const dictionary::Registration wsaltrx_definition({
    wsaltrx_file, "wsaltrx", "wsaltrx.m", "WSFILESDD", "Alternative route cross-references", 'S',
    sizeof(route_alt_xref_rec),
    {DICTIONARY_FIELD("finished_key", 1, route_alt_xref_rec, finished_key),
     DICTIONARY_FIELD("alternative_key", 1, route_alt_xref_rec, alternative_key),
     DICTIONARY_FIELD("key1_end", 1, route_alt_xref_rec, key1_end),
     DICTIONARY_FIELD("by_day_key", 1, route_alt_xref_rec, by_day_key),
     DICTIONARY_FIELD("start_day", 1, route_alt_xref_rec, start_day),
     DICTIONARY_FIELD("key2_end", 1, route_alt_xref_rec, key2_end),
     DICTIONARY_FIELD("description", 1, route_alt_xref_rec, description),
     DICTIONARY_FIELD("end_day", 1, route_alt_xref_rec, end_day),
     DICTIONARY_FIELD("active", 1, route_alt_xref_rec, active)},
    {{"wsaltrx_key", {"finished_key", "alternative_key", "key1_end"}, true},
     {"wsaltrx_by_day", {"by_day_key", "start_day", "key2_end"}, false},
     {"wsaltrx_alternative", {"alternative_key", "key1_end"}, false}},
    {}});

// The rows use the master header's type, so the alternative key is held in the member called
// assembly_key. Both searches reach a header through this one key, with the 22 characters taken
// from the cross-reference.
const dictionary::Registration bmalth_definition({
    bmalth_file, "bmalth", "bmalth.m", "BMFILESDD", "Alternative BOM headers", 'S', sizeof(bmassh_rec),
    {DICTIONARY_FIELD("alternative_key", 1, bmassh_rec, assembly_key),
     DICTIONARY_FIELD("alpha_code", 1, bmassh_rec, alpha_code),
     DICTIONARY_FIELD("description", 1, bmassh_rec, description)},
    {{"bmalth_key", {"alternative_key"}, true}},
    {}});

// The key is the first 32 bytes of the row, given by offset and size instead of by member. It
// leads with the 22-character alternative key, so the lines of one alternative stand together and
// bom_alternative_delete can erase them by comparing that prefix.
const dictionary::Registration bmaltd_definition({
    bmaltd_file, "bmaltd", "bmaltd.m", "BMFILESDD", "Alternative BOM lines", 'S', sizeof(bmassd_rec),
    {{"line_key", 1, 0, 32},
     DICTIONARY_FIELD("component", 1, bmassd_rec, component),
     DICTIONARY_FIELD("component_type", 1, bmassd_rec, component_type),
     DICTIONARY_FIELD("qty_per_bundle", 5, bmassd_rec, qty_per_bundle, 5),
     DICTIONARY_FIELD("line_number", 3, bmassd_rec, line_number)},
    {{"bmaltd_key", {"line_key"}, true}},
    {}});

// Shares wsrouth_rec with the master route headers, which is why route_header_find can read either
// table into the same local row.
const dictionary::Registration wsaltrh_definition({
    wsaltrh_file, "wsaltrh", "wsaltrh.m", "WSFILESDD", "Alternative route headers", 'S', sizeof(wsrouth_rec),
    {DICTIONARY_FIELD_CHARS("route_key", 1, wsrouth_rec, route_key),
     DICTIONARY_FIELD("batch_size", 5, wsrouth_rec, batch_size, 2)},
    {{"wsaltrh_key", {"route_key"}, true}},
    {}});

// The key leads with the route key, so the operations of one route are stored next to each other
// in operation and suffix order. The key_end bytes are a field of the row but not part of the key.
const dictionary::Registration wsaltrd_definition({
    wsaltrd_file, "wsaltrd", "wsaltrd.m", "WSFILESDD", "Alternative route operations", 'S', sizeof(wsroutd_rec),
    {DICTIONARY_FIELD("route_key", 1, wsroutd_rec, route_key), DICTIONARY_FIELD("operation", 1, wsroutd_rec, operation),
     DICTIONARY_FIELD("suffix", 1, wsroutd_rec, suffix), DICTIONARY_FIELD("key_end", 1, wsroutd_rec, key_end),
     DICTIONARY_FIELD("rest", 1, wsroutd_rec, rest)},
    {{"wsaltrd_key", {"route_key", "operation", "suffix"}, true}},
    {}});

}  // namespace
