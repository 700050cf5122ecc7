// Dictionary definitions of the scheme tables: option groups, scheme groups,
// scheme headers, rules and criteria text lines ("CEFILESDD").
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/scheme_rows.h"

namespace {

const dictionary::Registration cgoptnam_definition({
    cgoptnam_file, "cg_option_groups", "cgoptnam.m", "CEFILESDD", "Charge option groups", 'S',
    sizeof(cgoptnam_rec),
    {{"option_name", 1, offsetof(cgoptnam_rec, option_name), 20},
     {"group_name", 1, offsetof(cgoptnam_rec, group_name), 20}},
    {{"cgoptnam_key", {"option_name", "group_name"}, true}},
    {}});

const dictionary::Registration cggrpsch_definition({
    cggrpsch_file, "cg_scheme_groups", "cggrpsch.m", "CEFILESDD", "Charge scheme groups", 'S',
    sizeof(cggrpsch_rec),
    {{"group_name", 1, offsetof(cggrpsch_rec, group_name), 20},
     {"member", 1, offsetof(cggrpsch_rec, member), 20},
     {"kind", 1, offsetof(cggrpsch_rec, kind), 2}},
    {{"cggrpsch_key", {"group_name", "member"}, true}},
    {}});

const dictionary::Registration cgchgsch_definition({
    cgchgsch_file, "cg_schemes", "cgchgsch.m", "CEFILESDD", "Charge schemes", 'S',
    sizeof(cgchgsch_rec),
    {{"scheme_code", 1, offsetof(cgchgsch_rec, scheme_code), 4},
     {"priority", 1, offsetof(cgchgsch_rec, priority), 3},
     {"alpha_code", 1, offsetof(cgchgsch_rec, alpha_code), 11},
     {"charge_class", 1, offsetof(cgchgsch_rec, charge_class), 5},
     {"printing_group", 1, offsetof(cgchgsch_rec, printing_group), 5},
     {"description", 1, offsetof(cgchgsch_rec, description), 21},
     {"level", 1, offsetof(cgchgsch_rec, level), 2},
     {"calculation_code", 1, offsetof(cgchgsch_rec, calculation_code), 2},
     {"after_disc_scheme", 1, offsetof(cgchgsch_rec, after_discount_scheme), 5},
     {"include_services", 1, offsetof(cgchgsch_rec, include_services), 2},
     {"free_of_charge", 1, offsetof(cgchgsch_rec, free_of_charge), 2},
     {"new_scheme", 1, offsetof(cgchgsch_rec, new_scheme), 11}},
    {{"cgchgsch_key", {"scheme_code"}, true}},
    {}});

const dictionary::Registration cgsrule_definition({
    cgsrule_file, "cg_scheme_rules", "cgsrule.m", "CEFILESDD", "Charge scheme rules", 'S',
    sizeof(cgsrule_rec),
    {{"scheme_code", 1, offsetof(cgsrule_rec, scheme_code), 4},
     {"rule_number", 1, offsetof(cgsrule_rec, rule_number), 4},
     {"criteria_id", 1, offsetof(cgsrule_rec, criteria_id), 5},
     {"description", 1, offsetof(cgsrule_rec, description), 21},
     {"charge_code", 1, offsetof(cgsrule_rec, charge_code), 8},
     {"calculation_type", 1, offsetof(cgsrule_rec, calculation_type), 2}},
    {{"cgsrule_key", {"scheme_code", "rule_number"}, true}, {"by_charge_code", {"charge_code"}, false}},
    {}});

const dictionary::Registration cgcrit_definition({
    cgcrit_file, "cg_criteria", "cgcrit.m", "CEFILESDD", "Charge criteria texts", 'S',
    sizeof(cgcrit_rec),
    {{"kind", 1, offsetof(cgcrit_rec, kind), 1},
     {"criteria_id", 1, offsetof(cgcrit_rec, criteria_id), 16},
     {"line", 1, offsetof(cgcrit_rec, line), 4},
     {"text", 1, offsetof(cgcrit_rec, text), 101}},
    {{"cgcrit_key", {"kind", "criteria_id", "line"}, true}},
    {}});

}  // namespace
