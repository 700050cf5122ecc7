// Dictionary definitions of the VAT code table and the VAT matrix.
#include "src/pricing/vat/vat_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cevat_table({
    cevat_file, "cevat", "cevat.m", "CEFILESDD", "VAT codes", 'S', int(cevat_size),
    {{"vat_code", 1, 0, 3},  // key 1: the code, three characters
     {"description", 1, 4, 32},
     {"vat_rate", 5, 36, 8, 4},
     {"io_type", 1, 58, 1},
     {"nominal_account", 1, 68, 18},
     {"replacement_code", 1, 218, 4}},
    {{"cevat_key", {"vat_code"}, true}},
    {}});

const dictionary::Registration cevatmat_table({
    cevatmat_file, "cevatmat", "cevatmat.m", "CEFILESDD", "VAT matrix", 'S', int(cevatmat_size),
    {{"second_class", 1, 0, 10}, {"first_class", 1, 10, 10}, {"vat_code", 1, 52, 4}},
    {{"cevatmat_key", {"second_class", "first_class"}, true}},
    {}});

}  // namespace
