// Dictionary definition of the nominal budgets.
#include "src/nominal/budget_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the budgets table with the data dictionary during static initialisation. The row size
// comes from nlforc_rec, and the filler bytes between the three declared fields are left
// undescribed.
const dictionary::Registration nlforc_definition({
    nlforc_file, "nlforc", "nlforc.m", "NLFILESDD", "Nominal budgets", 'S', sizeof(nlforc_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, nlforc_rec, key),
     DICTIONARY_FIELD("period_budgets", 5, nlforc_rec, period_budgets),
     DICTIONARY_FIELD("further_budget", 5, nlforc_rec, further_budget)},
    {{"nlforc_key", {"key"}, true}},
    {}});

}  // namespace
