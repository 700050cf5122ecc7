// The dictionary definition of the purchase payment letters.
#include "src/cheques/letters/payment_letter_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration cmpllet_definition({
    cmpllet_file, "cmpllet", "cmpllet.m", "CMFILESDD", "Purchase payment letters", 'S', sizeof(cmpllet_rec),
    {{"letter_number", 1, offsetof(cmpllet_rec, letter_number), 6},
     {"supplier", 1, offsetof(cmpllet_rec, supplier), 8},
     {"reference", 1, offsetof(cmpllet_rec, reference), 10},
     {"amount", 5, offsetof(cmpllet_rec, amount), 8}},
    {{"cmpllet_key", {"letter_number"}, true}, {"cmpllet_supplier", {"supplier", "reference"}, false}},
    {}});

}  // namespace
