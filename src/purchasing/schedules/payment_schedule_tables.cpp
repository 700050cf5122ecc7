// Dictionary definitions of the payment schedule tables.
#include "src/purchasing/schedules/payment_schedule_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration pmgohead_definition({
    pmgohead_file, "pmgohead", "pmgohead.m", "PGFILESDD", "Payment schedules", 'S', sizeof(pmgohead_rec),
    {{"number", 1, offsetof(pmgohead_rec, number), 6},
     {"description", 1, offsetof(pmgohead_rec, description), 19},
     {"code", 1, offsetof(pmgohead_rec, code), 12},
     {"flag", 1, offsetof(pmgohead_rec, flag), 2},
     {"source", 1, offsetof(pmgohead_rec, source), 3}},
    {{"pmgohead_key", {"number"}, true}},
    {}});

// Two payments may carry the same texts: the key allows duplicates, so that
// no payment is lost.
const dictionary::Registration pmgodet_definition({
    pmgodet_file, "pmgodet", "pmgodet.m", "PGFILESDD", "Payment schedule lines", 'S', sizeof(pmgodet_rec),
    {{"number", 1, offsetof(pmgodet_rec, number), 6},
     {"first_text", 1, offsetof(pmgodet_rec, first_text), 7},
     {"second_text", 1, offsetof(pmgodet_rec, second_text), 32},
     {"third_text", 1, offsetof(pmgodet_rec, third_text), 33},
     {"amount", 5, offsetof(pmgodet_rec, amount), 8},
     {"source", 1, offsetof(pmgodet_rec, source), 3}},
    {{"pmgodet_key", {"number", "first_text", "second_text"}, false}},
    {}});

}  // namespace
