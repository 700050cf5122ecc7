// The dictionary definitions of opadvh.m and opadvd.m.
#include "src/orderentry/credit/advance_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration opadvh_definition({
    opadvh_file, "opadvh", "opadvh.m", "OPFILESDD", "Advance payments of customers", 'S', sizeof(opadvh_rec),
    {{"advance_key", 1, offsetof(opadvh_rec, key), 18}, {"balance", 5, offsetof(opadvh_rec, balance), 8}},
    {{"by_advance", {"advance_key"}, true}},
    {}});

const dictionary::Registration opadvd_definition({
    opadvd_file, "opadvd", "opadvd.m", "OPFILESDD", "Advance payments allocated to orders", 'S', sizeof(opadvd_rec),
    {{"allocation_key", 1, offsetof(opadvd_rec, key), 28}, {"amount", 5, offsetof(opadvd_rec, amount), 8}},
    {{"by_allocation", {"allocation_key"}, true}},
    {}});

}  // namespace
