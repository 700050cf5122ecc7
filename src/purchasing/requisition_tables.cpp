// The dictionary definitions of the requisition headers and lines.
#include "src/purchasing/requisition_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration poreq_definition({
    poreq_file, "poreq", "poreq.m", "POFILESDD", "Purchase requisitions", 'S', sizeof(poreq_rec),
    {{"status", 1, offsetof(poreq_rec, status), 1},
     {"requisition_number", 1, offsetof(poreq_rec, requisition_number), 10},
     {"supplier", 1, offsetof(poreq_rec, supplier), 8},
     {"text", 1, offsetof(poreq_rec, text), 20},
     {"supplier_name", 1, offsetof(poreq_rec, supplier_name), 32}},
    {{"poreq_key", {"requisition_number"}, true}},
    {}});

const dictionary::Registration poreqd_definition({
    poreqd_file, "poreqd", "poreqd.m", "POFILESDD", "Purchase requisition lines", 'S', sizeof(poreqd_rec),
    {{"requisition_number", 1, offsetof(poreqd_rec, requisition_number), 10},
     {"line_number", 1, offsetof(poreqd_rec, line_number), 4},
     {"warehouse", 1, offsetof(poreqd_rec, warehouse), 3},
     {"product", 1, offsetof(poreqd_rec, product), 20},
     {"quantity", 5, offsetof(poreqd_rec, quantity), 8},
     {"gross_amount", 5, offsetof(poreqd_rec, gross_amount), 8},
     {"vat_code", 1, offsetof(poreqd_rec, vat_code), 4}},
    {{"poreqd_key", {"requisition_number", "line_number"}, true}, {"poreqd_product", {"product"}, false}},
    {}});

}  // namespace
