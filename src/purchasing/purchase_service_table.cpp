// Dictionary definition of the purchase service table.
#include "src/purchasing/purchase_service_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the poserv table, file number 22, with the data dictionary during static
// initialisation, naming three columns of its 293-byte record and a unique key on the service.
const dictionary::Registration poserv_definition({
    poserv_file, "poserv", "poserv.m", "POFILESDD", "Purchase services", 'S', sizeof(poserv_rec),
    {DICTIONARY_FIELD_CHARS("service", 1, poserv_rec, service),
     DICTIONARY_FIELD("description", 1, poserv_rec, description),
     DICTIONARY_FIELD("unit", 1, poserv_rec, unit)},
    {{"poserv_key", {"service"}, true}},
    {}});

}  // namespace
