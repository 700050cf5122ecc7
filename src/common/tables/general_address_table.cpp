// Dictionary definition of the general addresses.
#include "src/common/tables/general_address_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration ceaddr_definition({
    ceaddr_file, "ceaddr", "ceaddr.m", "CEFILESDD", "General addresses", 'S', sizeof(ceaddr_rec),
    {{"code", 1, offsetof(ceaddr_rec, code), 10},
     {"description", 1, offsetof(ceaddr_rec, description), 61},
     {"name", 1, offsetof(ceaddr_rec, name), 33},
     {"address", 1, offsetof(ceaddr_rec, address), 165}},
    {{"ceaddr_key", {"code"}, true}},
    {}});

}  // namespace
