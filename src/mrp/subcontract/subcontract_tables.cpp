// Dictionary definitions of the subcontract tables.
#include "src/mrp/subcontract/subcontract_tables.h"

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Makes four tables known to the dictionary through namespace-scope objects, which are built while
// the program initialises its statics. A registration ties column names to members or byte ranges
// of a packed struct, gives the struct's size as the row length, and builds its keys out of the
// column names it has just listed. Filler and members such as details_314 have no column here. A
// change to a struct member or to a key's width therefore has to be carried into the matching
// entry.
const dictionary::Registration wsscwop_definition({
    wsscwop_file, "wsscwop", "wsscwop.m", "WSFILESDD", "Subcontract details of works-order operations", 'S',
    sizeof(wsscwop_rec),
    {DICTIONARY_FIELD("op_key", 1, wsscwop_rec, key),
     DICTIONARY_FIELD("subcontractor", 1, wsscwop_rec, subcontractor),
     DICTIONARY_FIELD("po_action", 1, wsscwop_rec, order_action),
     DICTIONARY_FIELD("ordered", 1, wsscwop_rec, ordered),
     DICTIONARY_FIELD("po_number", 1, wsscwop_rec, order_number),
     DICTIONARY_FIELD("po_line", 1, wsscwop_rec, order_line),
     DICTIONARY_FIELD("service", 1, wsscwop_rec, service),
     DICTIONARY_FIELD("text", 1, wsscwop_rec, text),
     DICTIONARY_FIELD("op_date", 1, wsscwop_rec, operation_date),
     DICTIONARY_FIELD("return_date", 1, wsscwop_rec, return_date),
     DICTIONARY_FIELD("delivery_code", 1, wsscwop_rec, delivery_code),
     DICTIONARY_FIELD("delivery_address", 1, wsscwop_rec, delivery_address),
     DICTIONARY_FIELD("price_method", 1, wsscwop_rec, price_method),
     DICTIONARY_FIELD("fixed_price", 5, wsscwop_rec, fixed_price, 2),
     DICTIONARY_FIELD("unit_price", 5, wsscwop_rec, unit_price, 2)},
    {{"wsscwop_key", {"op_key"}, true}},
    {}});

// The two codes are entered by offset with 8 bytes although their members have 10, so the last two
// bytes of each stay outside both keys.
const dictionary::Registration scsupp_definition({
    scsupp_file, "scsupp", "scsupp.m", "SCFILESDD", "Subcontractors", 'S', sizeof(scsupp_rec),
    {{"supplier_code", 1, offsetof(scsupp_rec, code), 8},
     {"supp_alpha_code", 1, offsetof(scsupp_rec, alpha), 8},
     DICTIONARY_FIELD("supplier_name", 1, scsupp_rec, name),
     DICTIONARY_FIELD("address", 1, scsupp_rec, address),
     DICTIONARY_FIELD("pl_supplier", 1, scsupp_rec, supplier)},
    {{"scsupp_key", {"supplier_code"}, true}, {"scsupp_alpha", {"supp_alpha_code"}, false}},
    {}});

// The key column takes 30 of the member's 31 bytes: 22 for the route and 8 for the sub-record's
// own part.
const dictionary::Registration wsscrx_definition({
    wsscrx_file, "wsscrx", "wsscrx.m", "WSFILESDD", "Subcontract details of route resources", 'S',
    sizeof(wsscrx_rec),
    {{"key", 1, offsetof(wsscrx_rec, key), 30}, DICTIONARY_FIELD("kind", 1, wsscrx_rec, kind),
     DICTIONARY_FIELD("flag_34", 1, wsscrx_rec, flag_34), DICTIONARY_FIELD("flag_36", 1, wsscrx_rec, flag_36)},
    {{"wsscrx_key", {"key"}, true}},
    {}});

const dictionary::Registration wsscwx_definition({
    wsscwx_file, "wsscwx", "wsscwx.m", "WSFILESDD", "Subcontract details of works-order resources", 'S',
    sizeof(wsscwx_rec),
    {{"key", 1, offsetof(wsscwx_rec, key), 18}, DICTIONARY_FIELD("kind", 1, wsscwx_rec, kind),
     DICTIONARY_FIELD("flag_22", 1, wsscwx_rec, flag_22), DICTIONARY_FIELD("flag_24", 1, wsscwx_rec, flag_24)},
    {{"wsscwx_key", {"key"}, true}},
    {}});

}  // namespace
