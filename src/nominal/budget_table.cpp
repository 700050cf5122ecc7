// Dictionary definition of the nominal budgets.
#include "src/nominal/budget_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration nlforc_definition({
    nlforc_file, "nlforc", "nlforc.m", "NLFILESDD", "Nominal budgets", 'S', sizeof(nlforc_rec),
    {{"key", 1, offsetof(nlforc_rec, key), 20},
     {"period_budgets", 5, offsetof(nlforc_rec, period_budgets), 144},
     {"further_budget", 5, offsetof(nlforc_rec, further_budget), 8}},
    {{"nlforc_key", {"key"}, true}},
    {}});

}  // namespace
