// The dictionary definitions of the sales-tax and withholding-tax codes.
#include "src/tax/tax_codes.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cestax_definition({
    cestax_file, "cestax", "cestax.m", "CEFILESDD", "Sales-tax codes", 'S', sizeof(cestax_rec),
    {{"code", 1, offsetof(cestax_rec, code), 3},
     {"description", 1, offsetof(cestax_rec, description), 31},
     {"nominal_code", 1, offsetof(cestax_rec, nominal_code), 28},
     {"threshold", 5, offsetof(cestax_rec, threshold), 8},
     {"rate", 5, offsetof(cestax_rec, rate), 8},
     {"minimum", 5, offsetof(cestax_rec, minimum), 8}},
    {{"cestax_key", {"code"}, true}},
    {}});

const dictionary::Registration cewtax_definition({
    cewtax_file, "cewtax", "cewtax.m", "CEFILESDD", "Withholding-tax codes", 'S', sizeof(cewtax_rec),
    {{"code", 1, offsetof(cewtax_rec, code), 3}, {"text", 1, offsetof(cewtax_rec, text), 11}},
    {{"cewtax_key", {"code"}, true}},
    {}});

const dictionary::Registration cestaxe_definition({
    cestaxe_file, "cestaxe", "cestaxe.m", "CEFILESDD", "Sales-tax exemptions", 'S', sizeof(cestaxe_rec),
    {{"code", 1, offsetof(cestaxe_rec, code), 3}, {"product", 1, offsetof(cestaxe_rec, product), 20}},
    {{"cestaxe_key", {"code", "product"}, true}},
    {}});

}  // namespace
