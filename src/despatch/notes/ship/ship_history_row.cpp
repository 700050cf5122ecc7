// The dictionary definition of the ship history table stshist.m.
#include "src/despatch/notes/ship/ship_history_row.h"

// Describes stshist.m to the data dictionary: each entry ties a field name and a type number to a
// member of stshist_rec, and two indexes follow. Here 1 goes with text, 3 with 32-bit integers and
// 5 with the double. Offsets come from the struct, so a layout change there must be matched here;
// the reserved bytes have no entry. The shippers array is split into three fields 11 bytes apart,
// at offsets 0, 11 and 22 from its start.
const dictionary::TableDefinition stshist_definition{
    stshist_file,
    "stshist",
    stshist_table,
    "STFILESDD",
    "Ship Note History",
    'S',
    static_cast<int>(sizeof(stshist_rec)),
    {DICTIONARY_FIELD("history_key", 1, stshist_rec, history_key),
     DICTIONARY_FIELD("document_ref", 1, stshist_rec, document_ref),
     DICTIONARY_FIELD("first_form", 1, stshist_rec, first_form),
     DICTIONARY_FIELD("last_form", 1, stshist_rec, last_form),
     DICTIONARY_FIELD("superseded", 1, stshist_rec, superseded),
     DICTIONARY_FIELD("printed_on", 3, stshist_rec, printed_on),
     DICTIONARY_FIELD("despatch_date", 3, stshist_rec, despatch_date),
     DICTIONARY_FIELD("customer", 1, stshist_rec, customer),
     DICTIONARY_FIELD("name", 1, stshist_rec, name),
     {"shipper1", 1, static_cast<int>(offsetof(stshist_rec, shippers)), 11},
     {"shipper2", 1, static_cast<int>(offsetof(stshist_rec, shippers) + 11), 11},
     {"shipper3", 1, static_cast<int>(offsetof(stshist_rec, shippers) + 22), 11},
     DICTIONARY_FIELD("delivery_method", 1, stshist_rec, delivery_method),
     DICTIONARY_FIELD("delivery_reason", 1, stshist_rec, delivery_reason),
     DICTIONARY_FIELD("packages", 3, stshist_rec, packages),
     DICTIONARY_FIELD("shipment_weight", 5, stshist_rec, shipment_weight),
     DICTIONARY_FIELD("department", 1, stshist_rec, department)},
    {{"by_history_key", {"history_key"}, true}, {"by_document_ref", {"document_ref"}, false}},
    {}};

// Must stay below the definition: objects of one source file are initialised in the order they are
// defined.
static const dictionary::Registration stshist_registration(stshist_definition);
