// The dictionary definition of bmmat.m as far as its key.
#include "src/mrp/bmmat_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration bmmat_definition({
    bmmat_file, "bmmat", "bmmat.m", "BMFILESDD", "Bill of materials materials", 'S', sizeof(bmmat_rec),
    {DICTIONARY_FIELD("product", 1, bmmat_rec, product), DICTIONARY_FIELD("rest", 1, bmmat_rec, rest)},
    {{"bmmat_key", {"product"}, true}},
    {}});

}  // namespace
