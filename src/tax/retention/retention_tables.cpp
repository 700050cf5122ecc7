// Dictionary definitions of the retention codes, types and audit.
#include "platform/core/dictionary/dictionary.h"
#include "src/tax/retention/retention_rows.h"

namespace {

// Registers the layouts of the three retention tables with the dictionary while the program's
// static objects are built, so no call is needed. Sizes and offsets come from the packed row
// structs and follow a change there. Of the five types and percentages only the first pair is
// named, at offsets 25 and 80; sizeof still covers the others.
const dictionary::Registration cercode_definition({
    cercode_file, "cercode", "cercode.m", "CEFILESDD", "Retention codes", 'S', sizeof(cercode_rec),
    {{"retention_code", 1, offsetof(cercode_rec, retention_code), retention_code_width},
     DICTIONARY_FIELD("description", 1, cercode_rec, description),
     {"type_1", 1, offsetof(cercode_rec, types), 11},
     {"percentage_1", 5, offsetof(cercode_rec, percentages), 8}},
    {{"cercode_key", {"retention_code"}, true}},
    {}});

const dictionary::Registration certype_definition({
    certype_file, "certype", "certype.m", "CEFILESDD", "Retention types", 'S', sizeof(certype_rec),
    {{"retention_type", 1, offsetof(certype_rec, retention_type), retention_type_width},
     DICTIONARY_FIELD("description", 1, certype_rec, description),
     DICTIONARY_FIELD("nominal_account", 1, certype_rec, nominal_account)},
    {{"certype_key", {"retention_type"}, true}},
    {}});

// The key is one composite field: 8 + 10 + 3 + 10 = 31 characters and a terminator fill its 32
// bytes. Fields without an entry, such as document_text, are still part of the row size.
const dictionary::Registration ceretaud_definition({
    ceretaud_file, "ceretaud", "ceretaud.m", "CEFILESDD", "Retention audit", 'S', sizeof(ceretaud_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, ceretaud_rec, key),
     DICTIONARY_FIELD("reference", 1, ceretaud_rec, reference),
     DICTIONARY_FIELD("percentage", 5, ceretaud_rec, percentage),
     DICTIONARY_FIELD("retention", 5, ceretaud_rec, retention),
     DICTIONARY_FIELD("base", 5, ceretaud_rec, base),
     DICTIONARY_FIELD("nominal_account", 1, ceretaud_rec, nominal_account)},
    {{"ceretaud_key", {"key"}, true}},
    {}});

}  // namespace
