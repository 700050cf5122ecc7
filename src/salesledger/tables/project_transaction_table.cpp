// Dictionary definition of the project ledger's transactions.
#include "src/salesledger/tables/project_transaction_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the project transaction table with the dictionary as a namespace-scope object, so the
// entry is made during static initialisation rather than by a call. Text columns are given one
// byte less than their arrays, leaving out the last byte: key1 has 67 bytes and is registered as
// 66, which is 20+10+20+6+10 for its parts. Members without a column, such as unit, still count in
// the record size.
const dictionary::Registration prtr_definition({
    prtr_file, "prtr", "prtr.m", "PRFILESDD", "Project transactions", 'S', sizeof(prtr_rec),
    {{"prtr_key1", 1, offsetof(prtr_rec, key1), 66},
     {"prtr_key2", 1, offsetof(prtr_rec, key2), 20},
     {"prtr_key3", 1, offsetof(prtr_rec, key3), 10},
     {"prtr_key4", 1, offsetof(prtr_rec, key4), 10},
     {"expense_code", 1, offsetof(prtr_rec, expense_code), 20},
     {"nominal_code", 1, offsetof(prtr_rec, nominal_code), 16},
     {"description", 1, offsetof(prtr_rec, description), 40},
     {"source_ledger", 1, offsetof(prtr_rec, source_ledger), 2},
     {"transaction_date", 1, offsetof(prtr_rec, transaction_date), 8},
     {"posting_date", 1, offsetof(prtr_rec, posting_date), 8},
     {"quantity", 5, offsetof(prtr_rec, quantity), 8},
     {"rate", 5, offsetof(prtr_rec, rate), 8},
     {"value", 5, offsetof(prtr_rec, value), 8}},
    {{"prtr_key", {"prtr_key1"}, true},
     {"prtr_document", {"prtr_key2"}, false},
     {"prtr_reference1", {"prtr_key3"}, false},
     {"prtr_reference3", {"prtr_key4"}, false}},
    {}});

}  // namespace
