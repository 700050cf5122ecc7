// Dictionary definition of the works-order header row.
#include "src/release/works_order_header.h"

const dictionary::TableDefinition bmwoh_definition{
    bmwoh_file,
    "bmwoh",
    "bmwoh.m",
    "BMFILESDD",
    "Works Order Headers",
    'S',
    static_cast<int>(sizeof(bmwoh_rec)),
    {{"order_number", 1, static_cast<int>(offsetof(bmwoh_rec, order_number)), 12},
     {"warehouse", 1, static_cast<int>(offsetof(bmwoh_rec, warehouse)), 2},
     {"product", 1, static_cast<int>(offsetof(bmwoh_rec, product)), 22},
     {"alpha_code", 1, static_cast<int>(offsetof(bmwoh_rec, alpha_code)), 12},
     {"customer", 1, static_cast<int>(offsetof(bmwoh_rec, customer)), 12},
     {"description", 1, static_cast<int>(offsetof(bmwoh_rec, description)), 180},
     {"date_required", 1, static_cast<int>(offsetof(bmwoh_rec, date_required)), 10},
     {"status", 1, static_cast<int>(offsetof(bmwoh_rec, status)), 2},
     {"trial_kit", 1, static_cast<int>(offsetof(bmwoh_rec, trial_kit)), 2},
     {"quantity_required", 5, static_cast<int>(offsetof(bmwoh_rec, quantity_required)), 8, 2},
     {"reject_percentage", 5, static_cast<int>(offsetof(bmwoh_rec, reject_percentage)), 8, 2},
     {"quantity_rejected", 5, static_cast<int>(offsetof(bmwoh_rec, quantity_rejected)), 8, 2},
     {"quantity_finished", 5, static_cast<int>(offsetof(bmwoh_rec, quantity_finished)), 8, 2}},
    {{"by_number", {"order_number"}, true}, {"by_product", {"warehouse", "product"}, false}},
    {}};

static const dictionary::Registration bmwoh_registration(bmwoh_definition);
