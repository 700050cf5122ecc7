// The dictionary definition of the ship history table stshist.m.
#include "src/despatch/notes/ship/ship_history_row.h"

const dictionary::TableDefinition stshist_definition{
    stshist_file,
    "stshist",
    stshist_table,
    "STFILESDD",
    "Ship Note History",
    'S',
    static_cast<int>(sizeof(stshist_rec)),
    {{"history_key", 1, static_cast<int>(offsetof(stshist_rec, history_key)), 16},
     {"document_ref", 1, static_cast<int>(offsetof(stshist_rec, document_ref)), 13},
     {"first_form", 1, static_cast<int>(offsetof(stshist_rec, first_form)), 13},
     {"last_form", 1, static_cast<int>(offsetof(stshist_rec, last_form)), 11},
     {"superseded", 1, static_cast<int>(offsetof(stshist_rec, superseded)), 2},
     {"printed_on", 3, static_cast<int>(offsetof(stshist_rec, printed_on)), 4},
     {"despatch_date", 3, static_cast<int>(offsetof(stshist_rec, despatch_date)), 4},
     {"customer", 1, static_cast<int>(offsetof(stshist_rec, customer)), 11},
     {"name", 1, static_cast<int>(offsetof(stshist_rec, name)), 33},
     {"shipper1", 1, static_cast<int>(offsetof(stshist_rec, shippers)), 11},
     {"shipper2", 1, static_cast<int>(offsetof(stshist_rec, shippers) + 11), 11},
     {"shipper3", 1, static_cast<int>(offsetof(stshist_rec, shippers) + 22), 11},
     {"delivery_method", 1, static_cast<int>(offsetof(stshist_rec, delivery_method)), 11},
     {"delivery_reason", 1, static_cast<int>(offsetof(stshist_rec, delivery_reason)), 11},
     {"packages", 3, static_cast<int>(offsetof(stshist_rec, packages)), 4},
     {"shipment_weight", 5, static_cast<int>(offsetof(stshist_rec, shipment_weight)), 8},
     {"department", 1, static_cast<int>(offsetof(stshist_rec, department)), 3}},
    {{"by_history_key", {"history_key"}, true}, {"by_document_ref", {"document_ref"}, false}},
    {}};

static const dictionary::Registration stshist_registration(stshist_definition);
