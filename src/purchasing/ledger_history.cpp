// The dictionary definitions of the register history and the invoice
// authorisation rows.
#include "src/purchasing/ledger_history.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Only the 30-byte key is described as a column, while the record length covers the whole 1393
// bytes; the other 1363 are reachable through the struct alone.
const dictionary::Registration plreghst_definition({
    plreghst_file, "plreghst", "plreghst.m", "PLFILESDD", "Purchase-ledger register history", 'S',
    sizeof(plreghst_rec),
    {DICTIONARY_FIELD("register_key", 1, plreghst_rec, key)},
    {{"plreghst_key", {"register_key"}, true}},
    {}});

// Described by its key in the same way: 22 bytes of key in a record of 39.
const dictionary::Registration poinvha_definition({
    poinvha_file, "poinvha", "poinvha.m", "POFILESDD", "Authorisations of purchase invoices", 'S',
    sizeof(poinvha_rec),
    {DICTIONARY_FIELD("invoice_key", 1, poinvha_rec, key)},
    {{"poinvha_key", {"invoice_key"}, true}},
    {}});

}  // namespace
