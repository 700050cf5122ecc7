// Dictionary definitions of the payment schedule tables.
#include "src/purchasing/schedules/payment_schedule_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the schedule header and payment row tables with the data dictionary during static
// initialisation, both under the directory key PGFILESDD. The header key is unique, so writing a
// number already in use fails as a duplicate and the writer can draw another. Payment rows belong
// to a header by number alone: the header holds it in seven bytes with a terminator, the row in
// six without one.
const dictionary::Registration pmgohead_definition({
    pmgohead_file, "pmgohead", "pmgohead.m", "PGFILESDD", "Payment schedules", 'S', sizeof(pmgohead_rec),
    {DICTIONARY_FIELD_CHARS("number", 1, pmgohead_rec, number),
     DICTIONARY_FIELD("description", 1, pmgohead_rec, description),
     DICTIONARY_FIELD("code", 1, pmgohead_rec, code),
     DICTIONARY_FIELD("flag", 1, pmgohead_rec, flag),
     DICTIONARY_FIELD("source", 1, pmgohead_rec, source)},
    {{"pmgohead_key", {"number"}, true}},
    {}});

// Two payments may carry the same texts: the key allows duplicates, so that
// no payment is lost.
const dictionary::Registration pmgodet_definition({
    pmgodet_file, "pmgodet", "pmgodet.m", "PGFILESDD", "Payment schedule lines", 'S', sizeof(pmgodet_rec),
    {DICTIONARY_FIELD("number", 1, pmgodet_rec, number),
     DICTIONARY_FIELD("first_text", 1, pmgodet_rec, first_text),
     DICTIONARY_FIELD_CHARS("second_text", 1, pmgodet_rec, second_text),
     DICTIONARY_FIELD("third_text", 1, pmgodet_rec, third_text),
     DICTIONARY_FIELD("amount", 5, pmgodet_rec, amount),
     DICTIONARY_FIELD("source", 1, pmgodet_rec, source)},
    {{"pmgodet_key", {"number", "first_text", "second_text"}, false}},
    {}});

}  // namespace
