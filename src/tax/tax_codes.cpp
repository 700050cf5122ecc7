// The dictionary definitions of the sales-tax and withholding-tax codes.
#include "src/tax/tax_codes.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Nothing refers to this object by name; it exists for its constructor. The size it passes is that
// of the packed record, 87 bytes.
const dictionary::Registration cestax_definition({
    cestax_file, "cestax", "cestax.m", "CEFILESDD", "Sales-tax codes", 'S', sizeof(cestax_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, cestax_rec, code),
     DICTIONARY_FIELD("description", 1, cestax_rec, description),
     DICTIONARY_FIELD("nominal_code", 1, cestax_rec, nominal_code),
     DICTIONARY_FIELD("threshold", 5, cestax_rec, threshold),
     DICTIONARY_FIELD("rate", 5, cestax_rec, rate),
     DICTIONARY_FIELD("minimum", 5, cestax_rec, minimum)},
    {{"cestax_key", {"code"}, true}},
    {}});

// The 50 bytes between code and text are not described as a field, but the record size of 65 still
// counts them.
const dictionary::Registration cewtax_definition({
    cewtax_file, "cewtax", "cewtax.m", "CEFILESDD", "Withholding-tax codes", 'S', sizeof(cewtax_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, cewtax_rec, code), DICTIONARY_FIELD("text", 1, cewtax_rec, text)},
    {{"cewtax_key", {"code"}, true}},
    {}});

// The key joins both fields, 3 and 20 characters without zeros of their own, so one code can have
// a row for each exempt product.
const dictionary::Registration cestaxe_definition({
    cestaxe_file, "cestaxe", "cestaxe.m", "CEFILESDD", "Sales-tax exemptions", 'S', sizeof(cestaxe_rec),
    {DICTIONARY_FIELD("code", 1, cestaxe_rec, code), DICTIONARY_FIELD("product", 1, cestaxe_rec, product)},
    {{"cestaxe_key", {"code", "product"}, true}},
    {}});

}  // namespace
