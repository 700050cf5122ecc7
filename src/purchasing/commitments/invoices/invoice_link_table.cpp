// Dictionary definition of the deferred invoice links of purchase commitments.
#include "src/purchasing/commitments/invoices/invoice_link_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration nlintcom_definition({
    nlintcom_file, "nlintcom", "nlintcom.m", "NLFILESDD", "Deferred invoice commitment links", 'S',
    int(nlintcom_size),
    {{"key1", 1, offsetof(nlintcom_rec, key1), 72},
     {"document", 1, offsetof(nlintcom_rec, document), 11},
     {"key2", 1, offsetof(nlintcom_rec, key2), 43},
     {"key3", 1, offsetof(nlintcom_rec, key3), 43},
     {"key4", 1, offsetof(nlintcom_rec, key4), 43},
     {"source", 1, offsetof(nlintcom_rec, source), 3},
     {"fulfilled", 1, offsetof(nlintcom_rec, fulfilled), 2},
     {"period", 1, offsetof(nlintcom_rec, period), 3},
     {"year", 1, offsetof(nlintcom_rec, year), 3},
     {"reference", 1, offsetof(nlintcom_rec, reference), 11},
     {"description", 1, offsetof(nlintcom_rec, description), 41},
     {"currency", 1, offsetof(nlintcom_rec, currency), 4},
     {"project", 1, offsetof(nlintcom_rec, project), 21},
     {"expense", 1, offsetof(nlintcom_rec, expense), 21},
     {"period_key", 1, offsetof(nlintcom_rec, period_key), 7},
     {"rate", 5, offsetof(nlintcom_rec, rate), 8},
     {"value", 5, offsetof(nlintcom_rec, value), 8},
     {"base_value", 5, offsetof(nlintcom_rec, base_value), 8},
     {"outstanding", 5, offsetof(nlintcom_rec, outstanding), 8},
     {"base_outstanding", 5, offsetof(nlintcom_rec, base_outstanding), 8},
     {"requisition_line", 1, offsetof(nlintcom_rec, requisition_line), 15},
     {"decimals", 3, offsetof(nlintcom_rec, decimals), 4}},
    {{"nlintcom_key", {"key1"}, true}},
    {}});

}  // namespace
