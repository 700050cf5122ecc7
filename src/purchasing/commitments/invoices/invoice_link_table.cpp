// Dictionary definition of the deferred invoice links of purchase commitments.
#include "src/purchasing/commitments/invoices/invoice_link_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the deferred invoice link table to the data dictionary through a namespace-scope
// constant, so the registration is built during static initialisation and no function has to be
// called. It ties the file number and the 415-byte record size to the named members of
// nlintcom_rec, where code 1 goes with character arrays, 5 with doubles and 3 with the 32-bit
// decimals. The single key is built on key1. The filler bytes, conversion_rate, cross_rate and the
// two operators have no entry although the record size includes them, so a change to the struct
// must be matched against this list by hand.
const dictionary::Registration nlintcom_definition({
    nlintcom_file, "nlintcom", "nlintcom.m", "NLFILESDD", "Deferred invoice commitment links", 'S',
    int(nlintcom_size),
    {DICTIONARY_FIELD("key1", 1, nlintcom_rec, key1),
     DICTIONARY_FIELD("document", 1, nlintcom_rec, document),
     DICTIONARY_FIELD("key2", 1, nlintcom_rec, key2),
     DICTIONARY_FIELD("key3", 1, nlintcom_rec, key3),
     DICTIONARY_FIELD("key4", 1, nlintcom_rec, key4),
     DICTIONARY_FIELD("source", 1, nlintcom_rec, source),
     DICTIONARY_FIELD("fulfilled", 1, nlintcom_rec, fulfilled),
     DICTIONARY_FIELD("period", 1, nlintcom_rec, period),
     DICTIONARY_FIELD("year", 1, nlintcom_rec, year),
     DICTIONARY_FIELD("reference", 1, nlintcom_rec, reference),
     DICTIONARY_FIELD("description", 1, nlintcom_rec, description),
     DICTIONARY_FIELD("currency", 1, nlintcom_rec, currency),
     DICTIONARY_FIELD("project", 1, nlintcom_rec, project),
     DICTIONARY_FIELD("expense", 1, nlintcom_rec, expense),
     DICTIONARY_FIELD("period_key", 1, nlintcom_rec, period_key),
     DICTIONARY_FIELD("rate", 5, nlintcom_rec, rate),
     DICTIONARY_FIELD("value", 5, nlintcom_rec, value),
     DICTIONARY_FIELD("base_value", 5, nlintcom_rec, base_value),
     DICTIONARY_FIELD("outstanding", 5, nlintcom_rec, outstanding),
     DICTIONARY_FIELD("base_outstanding", 5, nlintcom_rec, base_outstanding),
     DICTIONARY_FIELD("requisition_line", 1, nlintcom_rec, requisition_line),
     DICTIONARY_FIELD("decimals", 3, nlintcom_rec, decimals)},
    {{"nlintcom_key", {"key1"}, true}},
    {}});

}  // namespace
