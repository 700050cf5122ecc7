// The dictionary definition of the expense and revenue types.
#include "src/assets/project_rows.h"

#include "platform/core/dictionary.h"

namespace {

// Registers the prer table with the dictionary during static initialisation: columns placed by
// their offsets in prer_rec, and keys on the code and on the group. A change to the struct has to
// be matched here; int_analysis spans both 11-byte integration codes as one 22-byte column.
const dictionary::Registration prer_definition({
    prer_file, "prer", "prer.m", "PRFILESDD", "Expense and revenue types", 'S', sizeof(prer_rec),
    {{"code", 1, offsetof(prer_rec, code), 20},
     {"group", 1, offsetof(prer_rec, group), 10},
     {"exp_rev_ind", 1, offsetof(prer_rec, kind), 2},
     {"description", 1, offsetof(prer_rec, description), 41},
     {"active_periods", 1, offsetof(prer_rec, active_periods), 10},
     {"chargeable", 1, offsetof(prer_rec, chargeable), 2},
     {"int_analysis", 1, offsetof(prer_rec, integration_codes), 22},
     {"wip_ria_journ", 1, offsetof(prer_rec, wip_ria_journal), 2}},
    {{"prer_key", {"code"}, true}, {"prer_group", {"group"}, false}},
    {}});

}  // namespace
