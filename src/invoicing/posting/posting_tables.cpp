// The dictionary definitions of the tables the invoice postings write: the
// sales-analysis detail rows and the two legal-paper tax registers.
#include "platform/core/dictionary/dictionary.h"
#include "src/invoicing/posting/analysis_detail.h"

namespace {

const dictionary::Registration opsadet_definition({
    opsadet_file, "opsadet", "opsadet.m", "OPFILESDD", "Sales analysis detail", 'S', sizeof(opsadet_rec),
    {DICTIONARY_FIELD("customer", 1, opsadet_rec, customer),
     DICTIONARY_FIELD("warehouse", 1, opsadet_rec, warehouse),
     DICTIONARY_FIELD("product", 1, opsadet_rec, product),
     DICTIONARY_FIELD("day", 3, opsadet_rec, day),
     DICTIONARY_FIELD("sequence", 1, opsadet_rec, sequence),
     DICTIONARY_FIELD("invoice_no", 1, opsadet_rec, invoice_no),
     DICTIONARY_FIELD("quantity", 5, opsadet_rec, quantity),
     DICTIONARY_FIELD("value", 5, opsadet_rec, value),
     DICTIONARY_FIELD("cost", 5, opsadet_rec, cost),
     DICTIONARY_FIELD("list_value", 5, opsadet_rec, list_value),
     DICTIONARY_FIELD("bundle_flag", 1, opsadet_rec, bundle_flag)},
    {{"opsadet_key", {"customer", "warehouse", "product", "day", "sequence"}, true}},
    {}});

const dictionary::Registration cerephl_definition({
    85, "cerephl", "cerephl.m", "CEFILESDD", "Legal-paper tax register headers", 'S', 135,
    {{"key", 1, 0, 20}, {"total", 5, 127, 8}},
    {{"cerephl_key", {"key"}, true}},
    {}});

const dictionary::Registration cerepdl_definition({
    86, "cerepdl", "cerepdl.m", "CEFILESDD", "Legal-paper tax register lines", 'S', 146,
    {{"key", 1, 0, 19}, {"invoice_date", 1, 91, 9}, {"amount", 5, 136, 8}},
    {{"cerepdl_key", {"key"}, false}},
    {}});

}  // namespace
