// Dictionary definition of the works-order header row.
#include "src/release/works_order_header.h"

// Describes the works-order header row to the dictionary and registers it as the program starts.
// The position of an index counts: the third to fifth match bmwoh_alpha_key, bmwoh_customer_key
// and bmwoh_product_part_key, so a new index belongs at the end. The product has an index of its
// own because by_product leads with the warehouse and cannot bring one product together across
// warehouses.
const dictionary::TableDefinition bmwoh_definition{
    bmwoh_file,
    "bmwoh",
    "bmwoh.m",
    "BMFILESDD",
    "Works Order Headers",
    'S',
    static_cast<int>(sizeof(bmwoh_rec)),
    {DICTIONARY_FIELD("order_number", 1, bmwoh_rec, order_number),
     DICTIONARY_FIELD("warehouse", 1, bmwoh_rec, warehouse),
     DICTIONARY_FIELD("product", 1, bmwoh_rec, product),
     DICTIONARY_FIELD("alpha_code", 1, bmwoh_rec, alpha_code),
     DICTIONARY_FIELD("customer", 1, bmwoh_rec, customer),
     DICTIONARY_FIELD("description", 1, bmwoh_rec, description),
     DICTIONARY_FIELD("date_required", 1, bmwoh_rec, date_required),
     DICTIONARY_FIELD("status", 1, bmwoh_rec, status),
     DICTIONARY_FIELD("trial_kit", 1, bmwoh_rec, trial_kit),
     DICTIONARY_FIELD("quantity_required", 5, bmwoh_rec, quantity_required, 2),
     DICTIONARY_FIELD("reject_percentage", 5, bmwoh_rec, reject_percentage, 2),
     DICTIONARY_FIELD("quantity_rejected", 5, bmwoh_rec, quantity_rejected, 2),
     DICTIONARY_FIELD("quantity_finished", 5, bmwoh_rec, quantity_finished, 2)},
    {{"by_number", {"order_number"}, true},
     {"by_product", {"warehouse", "product"}, false},
     {"by_alpha", {"alpha_code"}, false},
     {"by_customer", {"customer"}, false},
     {"by_product_part", {"product"}, false}},
    {}};

// Kept below the definition, which must be built before it is handed over.
static const dictionary::Registration bmwoh_registration(bmwoh_definition);
