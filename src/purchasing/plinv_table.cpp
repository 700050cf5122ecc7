// The dictionary definition of the purchase-ledger invoice batch rows.
#include "src/purchasing/plinv_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration plinv_definition({
    plinv_file, "plinv", "plinv.m", "PLFILESDD", "Purchase-ledger invoice batches", 'S', sizeof(plinv_rec),
    {{"batch", 1, offsetof(plinv_rec, batch), 6},
     {"supplier", 1, offsetof(plinv_rec, supplier), 8},
     {"invoice", 1, offsetof(plinv_rec, invoice), 10},
     {"row_number", 1, offsetof(plinv_rec, row_number), 6},
     {"reference", 1, offsetof(plinv_rec, reference), 12},
     {"invoice_date", 1, offsetof(plinv_rec, invoice_date), 10},
     {"currency", 1, offsetof(plinv_rec, currency), 4},
     {"rate", 5, offsetof(plinv_rec, rate), 8},
     {"first_amount", 5, offsetof(plinv_rec, first_amount), 80},
     {"second_amount", 5, offsetof(plinv_rec, second_amount), 80},
     {"slot_type", 1, offsetof(plinv_rec, slot_type), 20}},
    {{"plinv_key", {"batch", "supplier", "invoice", "row_number"}, true}},
    {}});

}  // namespace
