// The dictionary definitions of the tax registers and their number rows.
#include "src/tax/registers/tax_register_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the two row layouts to the dictionary through constant objects at namespace scope, so
// no function here has to be called for it; offsets and sizes follow the structs, and a change
// there changes the table layout.
const dictionary::Registration ceregs_definition({
    ceregs_file, "ceregs", "ceregs.m", "CEFILESDD", "Tax registers", 'S', sizeof(ceregs_rec),
    {DICTIONARY_FIELD_CHARS("register", 1, ceregs_rec, register_code),
     DICTIONARY_FIELD("description", 1, ceregs_rec, description),
     DICTIONARY_FIELD("type", 1, ceregs_rec, type),
     DICTIONARY_FIELD("normal_reg", 1, ceregs_rec, normal_reg)},
    {{"ceregs_key", {"register"}, true}},
    {}});

// Keyed by the register code like ceregs, so one key text finds both rows.
const dictionary::Registration cevprot_definition({
    cevprot_file, "cevprot", "cevprot.m", "CEFILESDD", "Tax register protocol numbers", 'S',
    sizeof(cevprot_rec),
    {DICTIONARY_FIELD_CHARS("register", 1, cevprot_rec, register_code),
     DICTIONARY_FIELD("last_number", 1, cevprot_rec, last_number),
     DICTIONARY_FIELD("last_day", 3, cevprot_rec, last_day)},
    {{"cevprot_key", {"register"}, true}},
    {}});

}  // namespace
