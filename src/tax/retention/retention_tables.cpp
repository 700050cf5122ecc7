// Dictionary definitions of the retention codes, types and audit.
#include "platform/core/dictionary/dictionary.h"
#include "src/tax/retention/retention_rows.h"

namespace {

const dictionary::Registration cercode_definition({
    cercode_file, "cercode", "cercode.m", "CEFILESDD", "Retention codes", 'S', sizeof(cercode_rec),
    {{"retention_code", 1, offsetof(cercode_rec, retention_code), retention_code_width},
     {"description", 1, offsetof(cercode_rec, description), 21},
     {"type_1", 1, offsetof(cercode_rec, types), 11},
     {"percentage_1", 5, offsetof(cercode_rec, percentages), 8}},
    {{"cercode_key", {"retention_code"}, true}},
    {}});

const dictionary::Registration certype_definition({
    certype_file, "certype", "certype.m", "CEFILESDD", "Retention types", 'S', sizeof(certype_rec),
    {{"retention_type", 1, offsetof(certype_rec, retention_type), retention_type_width},
     {"description", 1, offsetof(certype_rec, description), 21},
     {"nominal_account", 1, offsetof(certype_rec, nominal_account), 17}},
    {{"certype_key", {"retention_type"}, true}},
    {}});

const dictionary::Registration ceretaud_definition({
    ceretaud_file, "ceretaud", "ceretaud.m", "CEFILESDD", "Retention audit", 'S', sizeof(ceretaud_rec),
    {{"key", 1, offsetof(ceretaud_rec, key), 31},
     {"reference", 1, offsetof(ceretaud_rec, reference), 11},
     {"percentage", 5, offsetof(ceretaud_rec, percentage), 8},
     {"retention", 5, offsetof(ceretaud_rec, retention), 8},
     {"base", 5, offsetof(ceretaud_rec, base), 8},
     {"nominal_account", 1, offsetof(ceretaud_rec, nominal_account), 17}},
    {{"ceretaud_key", {"key"}, true}},
    {}});

}  // namespace
