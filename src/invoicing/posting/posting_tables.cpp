// The dictionary definitions of the tables the invoice postings write: the
// sales-analysis detail rows and the two legal-paper tax registers.
#include "platform/core/dictionary/dictionary.h"
#include "src/invoicing/posting/analysis_detail.h"

namespace {

const dictionary::Registration opsadet_definition({
    opsadet_file, "opsadet", "opsadet.m", "OPFILESDD", "Sales analysis detail", 'S', sizeof(opsadet_rec),
    {{"customer", 1, offsetof(opsadet_rec, customer), 10},
     {"warehouse", 1, offsetof(opsadet_rec, warehouse), 4},
     {"product", 1, offsetof(opsadet_rec, product), 22},
     {"day", 3, offsetof(opsadet_rec, day), 4},
     {"sequence", 1, offsetof(opsadet_rec, sequence), 7},
     {"invoice_no", 1, offsetof(opsadet_rec, invoice_no), 12},
     {"quantity", 5, offsetof(opsadet_rec, quantity), 8},
     {"value", 5, offsetof(opsadet_rec, value), 8},
     {"cost", 5, offsetof(opsadet_rec, cost), 8},
     {"list_value", 5, offsetof(opsadet_rec, list_value), 8},
     {"bundle_flag", 1, offsetof(opsadet_rec, bundle_flag), 1}},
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
