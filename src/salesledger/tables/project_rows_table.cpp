// Dictionary definition of prsi.m: the project and cost codes of the ten
// analysis entries of a sales-ledger invoice row, kept under the row's key.
#include <cstddef>

#include "platform/core/dictionary/dictionary.h"
#include "src/invoicing/loop/document_rows.h"

namespace {

constexpr int prsi_file = 367;

const dictionary::Registration prsi_definition({
    prsi_file, "prsi", "prsi.m", "SLFILESDD", "Project codes of sales-ledger invoice rows", 'S',
    sizeof(sl_proj_row_rec),
    {DICTIONARY_FIELD("invoice_row_key", 1, sl_proj_row_rec, key),
     DICTIONARY_FIELD("project", 1, sl_proj_row_rec, project),
     DICTIONARY_FIELD("cost_code", 1, sl_proj_row_rec, cost_code)},
    {{"prsi_key", {"invoice_row_key"}, true}},
    {}});

}  // namespace
