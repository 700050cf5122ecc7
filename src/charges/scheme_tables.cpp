// Dictionary definitions of the scheme tables: option groups, scheme groups,
// scheme headers, rules and criteria text lines ("CEFILESDD").
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/scheme_rows.h"

namespace {

// Describes the charge scheme tables to the dictionary, one constant per table: its file number,
// names, row size, fields and keys. Nothing here refers to the constants again, so their effect
// comes from being constructed at program start. Sizes and fields are taken from the row structs,
// so a change to a struct's members must be matched here.
const dictionary::Registration cgoptnam_definition({
    cgoptnam_file, "cg_option_groups", "cgoptnam.m", "CEFILESDD", "Charge option groups", 'S',
    sizeof(cgoptnam_rec),
    {DICTIONARY_FIELD("option_name", 1, cgoptnam_rec, option_name),
     DICTIONARY_FIELD_CHARS("group_name", 1, cgoptnam_rec, group_name)},
    {{"cgoptnam_key", {"option_name", "group_name"}, true}},
    {}});

// The kind is not part of the key, so the key alone cannot tell a scheme from a group of the same
// name within one group.
const dictionary::Registration cggrpsch_definition({
    cggrpsch_file, "cg_scheme_groups", "cggrpsch.m", "CEFILESDD", "Charge scheme groups", 'S',
    sizeof(cggrpsch_rec),
    {DICTIONARY_FIELD("group_name", 1, cggrpsch_rec, group_name),
     DICTIONARY_FIELD_CHARS("member", 1, cggrpsch_rec, member),
     DICTIONARY_FIELD("kind", 1, cggrpsch_rec, kind)},
    {{"cggrpsch_key", {"group_name", "member"}, true}},
    {}});

// The reserved members are not named as fields but still count in the row size. The dictionary
// name "after_disc_scheme" is shorter than its struct member, so a look-up by name must use the
// short form.
const dictionary::Registration cgchgsch_definition({
    cgchgsch_file, "cg_schemes", "cgchgsch.m", "CEFILESDD", "Charge schemes", 'S',
    sizeof(cgchgsch_rec),
    {DICTIONARY_FIELD_CHARS("scheme_code", 1, cgchgsch_rec, scheme_code),
     DICTIONARY_FIELD("priority", 1, cgchgsch_rec, priority),
     DICTIONARY_FIELD("alpha_code", 1, cgchgsch_rec, alpha_code),
     DICTIONARY_FIELD("charge_class", 1, cgchgsch_rec, charge_class),
     DICTIONARY_FIELD("printing_group", 1, cgchgsch_rec, printing_group),
     DICTIONARY_FIELD("description", 1, cgchgsch_rec, description),
     DICTIONARY_FIELD("level", 1, cgchgsch_rec, level),
     DICTIONARY_FIELD("calculation_code", 1, cgchgsch_rec, calculation_code),
     DICTIONARY_FIELD("after_disc_scheme", 1, cgchgsch_rec, after_discount_scheme),
     DICTIONARY_FIELD("include_services", 1, cgchgsch_rec, include_services),
     DICTIONARY_FIELD("free_of_charge", 1, cgchgsch_rec, free_of_charge),
     DICTIONARY_FIELD("new_scheme", 1, cgchgsch_rec, new_scheme)},
    {{"cgchgsch_key", {"scheme_code"}, true}},
    {}});

// The first key orders the rules of a scheme by rule number; the second finds a rule from its
// charge code alone. The scheme code has four bytes here, without room for a terminator after a
// full code, unlike the five of the scheme header.
const dictionary::Registration cgsrule_definition({
    cgsrule_file, "cg_scheme_rules", "cgsrule.m", "CEFILESDD", "Charge scheme rules", 'S',
    sizeof(cgsrule_rec),
    {DICTIONARY_FIELD("scheme_code", 1, cgsrule_rec, scheme_code),
     DICTIONARY_FIELD_CHARS("rule_number", 1, cgsrule_rec, rule_number),
     DICTIONARY_FIELD("criteria_id", 1, cgsrule_rec, criteria_id),
     DICTIONARY_FIELD("description", 1, cgsrule_rec, description),
     DICTIONARY_FIELD_CHARS("charge_code", 1, cgsrule_rec, charge_code),
     DICTIONARY_FIELD("calculation_type", 1, cgsrule_rec, calculation_type)},
    {{"cgsrule_key", {"scheme_code", "rule_number"}, true}, {"by_charge_code", {"charge_code"}, false}},
    {}});

// The key order matters to CGCriteriaText: kind and criteria id come first, so the lines of one
// text lie together, in line order.
const dictionary::Registration cgcrit_definition({
    cgcrit_file, "cg_criteria", "cgcrit.m", "CEFILESDD", "Charge criteria texts", 'S',
    sizeof(cgcrit_rec),
    {DICTIONARY_FIELD("kind", 1, cgcrit_rec, kind),
     DICTIONARY_FIELD("criteria_id", 1, cgcrit_rec, criteria_id),
     DICTIONARY_FIELD_CHARS("line", 1, cgcrit_rec, line),
     DICTIONARY_FIELD("text", 1, cgcrit_rec, text)},
    {{"cgcrit_key", {"kind", "criteria_id", "line"}, true}},
    {}});

}  // namespace
