// Dictionary definition of the general addresses.
#include "src/common/tables/general_address_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the address row to the dictionary while static objects are constructed, so no call is
// needed. The size given is that of the whole row, its unused tail included.
const dictionary::Registration ceaddr_definition({
    ceaddr_file, "ceaddr", "ceaddr.m", "CEFILESDD", "General addresses", 'S', sizeof(ceaddr_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, ceaddr_rec, code),
     DICTIONARY_FIELD("description", 1, ceaddr_rec, description),
     DICTIONARY_FIELD("name", 1, ceaddr_rec, name),
     DICTIONARY_FIELD("address", 1, ceaddr_rec, address)},
    {{"ceaddr_key", {"code"}, true}},
    {}});

}  // namespace
