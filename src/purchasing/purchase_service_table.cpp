// Dictionary definition of the purchase service table.
#include "src/purchasing/purchase_service_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration poserv_definition({
    poserv_file, "poserv", "poserv.m", "POFILESDD", "Purchase services", 'S', sizeof(poserv_rec),
    {{"service", 1, offsetof(poserv_rec, service), 20},
     {"description", 1, offsetof(poserv_rec, description), 22},
     {"unit", 1, offsetof(poserv_rec, unit), 11}},
    {{"poserv_key", {"service"}, true}},
    {}});

}  // namespace
