// The dictionary definitions of the tax registers and their number rows.
#include "src/tax/registers/tax_register_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration ceregs_definition({
    ceregs_file, "ceregs", "ceregs.m", "CEFILESDD", "Tax registers", 'S', sizeof(ceregs_rec),
    {{"register", 1, offsetof(ceregs_rec, register_code), 3},
     {"description", 1, offsetof(ceregs_rec, description), 31},
     {"type", 1, offsetof(ceregs_rec, type), 2},
     {"normal_reg", 1, offsetof(ceregs_rec, normal_reg), 4}},
    {{"ceregs_key", {"register"}, true}},
    {}});

const dictionary::Registration cevprot_definition({
    cevprot_file, "cevprot", "cevprot.m", "CEFILESDD", "Tax register protocol numbers", 'S',
    sizeof(cevprot_rec),
    {{"register", 1, offsetof(cevprot_rec, register_code), 3},
     {"last_number", 1, offsetof(cevprot_rec, last_number), 11},
     {"last_day", 3, offsetof(cevprot_rec, last_day), 4}},
    {{"cevprot_key", {"register"}, true}},
    {}});

}  // namespace
