// The dictionary definitions of opadvh.m and opadvd.m.
#include "src/orderentry/credit/advance_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the layouts of the two advance tables through static objects, without any call from
// elsewhere. Each table has one unique index over a key field of 18 or 28 bytes, exactly the
// padded parts and not the longer struct member.
const dictionary::Registration opadvh_definition({
    opadvh_file, "opadvh", "opadvh.m", "OPFILESDD", "Advance payments of customers", 'S', sizeof(opadvh_rec),
    {{"advance_key", 1, offsetof(opadvh_rec, key), 18}, DICTIONARY_FIELD("balance", 5, opadvh_rec, balance)},
    {{"by_advance", {"advance_key"}, true}},
    {}});

const dictionary::Registration opadvd_definition({
    opadvd_file, "opadvd", "opadvd.m", "OPFILESDD", "Advance payments allocated to orders", 'S', sizeof(opadvd_rec),
    {{"allocation_key", 1, offsetof(opadvd_rec, key), 28}, DICTIONARY_FIELD("amount", 5, opadvd_rec, amount)},
    {{"by_allocation", {"allocation_key"}, true}},
    {}});

}  // namespace
