// The dictionary definitions of the tables the invoice postings write: the
// sales-analysis detail rows and the two legal-paper tax registers.
#include "platform/core/dictionary/dictionary.h"
#include "src/invoicing/posting/analysis_detail.h"

namespace {

// The stored row of the sales-analysis detail (361 bytes): its key text
// (customer, warehouse, product, the day number as six digits and the
// sequence, blank-padded as the key format builds it) and the columns of
// the 417-byte record from its invoice number on, four bytes further up;
// the planning codes and the surcharges lie in its extension tables.
const dictionary::Registration opsadet_definition({
    opsadet_file, "opsadet", "opsadet.m", "OPFILESDD", "Sales analysis detail", 'S', 361,
    {{"sad_key", 1, 0, 43},
     {"sainvno", 1, 43, 12},
     {"saqty", 5, 55, 8},
     {"saval", 5, 63, 8},
     {"sacost", 5, 71, 8},
     {"salstval", 5, 79, 8},
     {"exclude_details", 1, 279, 1}},
    {{"opsadet_key", {"sad_key"}, true}},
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
