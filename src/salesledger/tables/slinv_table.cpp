// The dictionary definition of the sales-ledger invoice batch rows.
#include "src/salesledger/tables/slinv_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the invoice batch rows at static initialisation, taking column positions from the
// record struct so that a moved member carries its column with it. The single key joins batch,
// customer, invoice and row number, 6+8+10+6 = 30 bytes, which are the first 30 bytes of the
// record in that same order. Slot members such as nominal_code are registered whole under one
// name, not as ten columns. Some column names differ from their members: posting_ind is flag_1080
// and sett_disc_date is settlement_date. The size covers slinv_rec alone, without the 362-byte
// extension record.
const dictionary::Registration slinv_definition({
    slinv_file, "slinv", "slinv.m", "SLFILESDD", "Sales-ledger invoice batches", 'S', sizeof(slinv_rec),
    {DICTIONARY_FIELD("batch", 1, slinv_rec, batch),
     DICTIONARY_FIELD("customer", 1, slinv_rec, customer),
     DICTIONARY_FIELD("invoice", 1, slinv_rec, invoice),
     DICTIONARY_FIELD("row_number", 1, slinv_rec, row_number),
     DICTIONARY_FIELD("reference", 1, slinv_rec, reference),
     DICTIONARY_FIELD("invoice_date", 1, slinv_rec, invoice_date),
     DICTIONARY_FIELD("due_date", 1, slinv_rec, due_date),
     DICTIONARY_FIELD("customer_name", 1, slinv_rec, customer_name),
     DICTIONARY_FIELD("currency", 1, slinv_rec, currency),
     DICTIONARY_FIELD("rate", 5, slinv_rec, rate),
     DICTIONARY_FIELD("foreign_amount", 5, slinv_rec, foreign_amount),
     DICTIONARY_FIELD("amount", 5, slinv_rec, amount),
     DICTIONARY_FIELD("nominal_code", 1, slinv_rec, nominal_code),
     DICTIONARY_FIELD("nominal_desc", 1, slinv_rec, nominal_description),
     DICTIONARY_FIELD("expense_code", 1, slinv_rec, expense_code),
     DICTIONARY_FIELD("job_code", 1, slinv_rec, job_code),
     DICTIONARY_FIELD("foreign_value", 5, slinv_rec, foreign_value),
     DICTIONARY_FIELD("value", 5, slinv_rec, value),
     DICTIONARY_FIELD("discount", 5, slinv_rec, discount),
     DICTIONARY_FIELD("sett_disc_date", 1, slinv_rec, settlement_date),
     DICTIONARY_FIELD("goods_vat", 1, slinv_rec, goods_vat),
     DICTIONARY_FIELD("vat_code", 1, slinv_rec, vat_code),
     DICTIONARY_FIELD("tax_point_date", 1, slinv_rec, tax_point_date),
     DICTIONARY_FIELD("posting_ind", 1, slinv_rec, flag_1080)},
    {{"slinv_key", {"batch", "customer", "invoice", "row_number"}, true}},
    {}});

}  // namespace
