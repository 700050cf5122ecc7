// The dictionary definition of the purchase payment letters.
#include "src/cheques/letters/payment_letter_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the purchase letters' table with the dictionary during static initialisation. The
// field entries are tied to cmpllet_rec, so a change to that record also changes the definition;
// most record fields are not listed here.
const dictionary::Registration cmpllet_definition({
    cmpllet_file, "cmpllet", "cmpllet.m", "CMFILESDD", "Purchase payment letters", 'S', sizeof(cmpllet_rec),
    {DICTIONARY_FIELD_CHARS("letter_number", 1, cmpllet_rec, letter_number),
     DICTIONARY_FIELD("supplier", 1, cmpllet_rec, supplier),
     DICTIONARY_FIELD("reference", 1, cmpllet_rec, reference),
     DICTIONARY_FIELD("amount", 5, cmpllet_rec, amount)},
    {{"cmpllet_key", {"letter_number"}, true}, {"cmpllet_supplier", {"supplier", "reference"}, false}},
    {}});

}  // namespace
