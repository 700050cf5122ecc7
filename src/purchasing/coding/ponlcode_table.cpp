// Dictionary definition of the nominal codings of purchase document lines.
#include "src/purchasing/coding/ponlcode_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration ponlcode_definition({
    ponlcode_file, "ponlcode", "ponlcode.m", "POFILESDD", "Nominal codings of purchase lines", 'S',
    int(ponlcode_size),
    {{"type", 1, offsetof(ponlcode_rec, type), 1},
     {"reference", 1, offsetof(ponlcode_rec, reference), 22},
     {"sequence", 1, offsetof(ponlcode_rec, sequence), 6},
     {"nominal_code", 1, offsetof(ponlcode_rec, nominal_code), 17},
     {"job_code", 1, offsetof(ponlcode_rec, job_code), 11},
     {"job_expense", 1, offsetof(ponlcode_rec, job_expense), 11},
     {"value", 5, offsetof(ponlcode_rec, value), 8},
     {"base_value", 5, offsetof(ponlcode_rec, base_value), 8}},
    {{"ponlcode_key", {"type", "reference", "sequence"}, true}},
    {}});

}  // namespace
