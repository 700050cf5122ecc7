// Dictionary definition of the nominal codings of purchase document lines.
#include "src/purchasing/coding/ponlcode_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the coding row with the dictionary during static initialisation, with no call needed.
// The fields are tied to the members of ponlcode_rec, so a change to that struct needs a matching
// change here. The one key joins type, reference and sequence (1 + 22 + 6 = 29 characters); the
// key_end byte is not listed.
const dictionary::Registration ponlcode_definition({
    ponlcode_file, "ponlcode", "ponlcode.m", "POFILESDD", "Nominal codings of purchase lines", 'S',
    int(ponlcode_size),
    {DICTIONARY_FIELD("type", 1, ponlcode_rec, type),
     DICTIONARY_FIELD("reference", 1, ponlcode_rec, reference),
     DICTIONARY_FIELD("sequence", 1, ponlcode_rec, sequence),
     DICTIONARY_FIELD("nominal_code", 1, ponlcode_rec, nominal_code),
     DICTIONARY_FIELD("job_code", 1, ponlcode_rec, job_code),
     DICTIONARY_FIELD("job_expense", 1, ponlcode_rec, job_expense),
     DICTIONARY_FIELD("value", 5, ponlcode_rec, value),
     DICTIONARY_FIELD("base_value", 5, ponlcode_rec, base_value)},
    {{"ponlcode_key", {"type", "reference", "sequence"}, true}},
    {}});

}  // namespace
