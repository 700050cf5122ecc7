// The dictionary definitions of the requisition headers and lines.
#include "src/purchasing/requisition_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the requisition header and line tables with the data dictionary during static
// initialisation, both under the directory key POFILESDD. Only some members of each record are
// described as columns; the rest are reached through the structs alone.
const dictionary::Registration poreq_definition({
    poreq_file, "poreq", "poreq.m", "POFILESDD", "Purchase requisitions", 'S', sizeof(poreq_rec),
    {DICTIONARY_FIELD("status", 1, poreq_rec, status),
     DICTIONARY_FIELD("requisition_number", 1, poreq_rec, requisition_number),
     DICTIONARY_FIELD("supplier", 1, poreq_rec, supplier),
     DICTIONARY_FIELD("text", 1, poreq_rec, text),
     DICTIONARY_FIELD("supplier_name", 1, poreq_rec, supplier_name)},
    {{"poreq_key", {"requisition_number"}, true}},
    {}});

// Key 1 is unique and joins two neighbouring members, 10 + 5 bytes from the start of the record.
// The product key allows duplicates, because several lines may ask for the same product.
const dictionary::Registration poreqd_definition({
    poreqd_file, "poreqd", "poreqd.m", "POFILESDD", "Purchase requisition lines", 'S', sizeof(poreqd_rec),
    {DICTIONARY_FIELD("requisition_number", 1, poreqd_rec, requisition_number),
     DICTIONARY_FIELD_CHARS("line_number", 1, poreqd_rec, line_number),
     DICTIONARY_FIELD("warehouse", 1, poreqd_rec, warehouse),
     DICTIONARY_FIELD_CHARS("product", 1, poreqd_rec, product),
     DICTIONARY_FIELD("quantity", 5, poreqd_rec, quantity),
     DICTIONARY_FIELD("gross_amount", 5, poreqd_rec, gross_amount),
     DICTIONARY_FIELD("vat_code", 1, poreqd_rec, vat_code)},
    {{"poreqd_key", {"requisition_number", "line_number"}, true}, {"poreqd_product", {"product"}, false}},
    {}});

}  // namespace
