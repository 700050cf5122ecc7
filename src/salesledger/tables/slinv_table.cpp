// The dictionary definition of the sales-ledger invoice batch rows.
#include "src/salesledger/tables/slinv_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration slinv_definition({
    slinv_file, "slinv", "slinv.m", "SLFILESDD", "Sales-ledger invoice batches", 'S', sizeof(slinv_rec),
    {{"batch", 1, offsetof(slinv_rec, batch), 6},
     {"customer", 1, offsetof(slinv_rec, customer), 8},
     {"invoice", 1, offsetof(slinv_rec, invoice), 10},
     {"row_number", 1, offsetof(slinv_rec, row_number), 6},
     {"reference", 1, offsetof(slinv_rec, reference), 12},
     {"invoice_date", 1, offsetof(slinv_rec, invoice_date), 10},
     {"due_date", 1, offsetof(slinv_rec, due_date), 10},
     {"customer_name", 1, offsetof(slinv_rec, customer_name), 44},
     {"currency", 1, offsetof(slinv_rec, currency), 4},
     {"rate", 5, offsetof(slinv_rec, rate), 8},
     {"foreign_amount", 5, offsetof(slinv_rec, foreign_amount), 8},
     {"amount", 5, offsetof(slinv_rec, amount), 8},
     {"nominal_code", 1, offsetof(slinv_rec, nominal_code), 180},
     {"nominal_desc", 1, offsetof(slinv_rec, nominal_description), 320},
     {"expense_code", 1, offsetof(slinv_rec, expense_code), 120},
     {"job_code", 1, offsetof(slinv_rec, job_code), 120},
     {"foreign_value", 5, offsetof(slinv_rec, foreign_value), 80},
     {"value", 5, offsetof(slinv_rec, value), 80},
     {"discount", 5, offsetof(slinv_rec, discount), 8},
     {"sett_disc_date", 1, offsetof(slinv_rec, settlement_date), 10},
     {"goods_vat", 1, offsetof(slinv_rec, goods_vat), 20},
     {"vat_code", 1, offsetof(slinv_rec, vat_code), 40},
     {"tax_point_date", 1, offsetof(slinv_rec, tax_point_date), 9}},
    {{"slinv_key", {"batch", "customer", "invoice", "row_number"}, true}},
    {}});

}  // namespace
