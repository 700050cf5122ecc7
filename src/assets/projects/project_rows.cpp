// The dictionary definitions of the project ledger rows.
#include "src/assets/projects/project_rows.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/row_security.h"

namespace {

// Every user may use every expense and revenue type (the project checks ask
// after each read).
const bool rule_given = [] {
  // A call needs an initializer to run at namespace scope, so the lambda makes it during static
  // initialization and the bool merely holds its result.
  row_security_rule("prer", nullptr);
  return true;
}();

// The key lists use the dictionary's field names, not the struct's members: kind is entered as
// exp_rev_ind, and both integration codes together as int_analysis.
const dictionary::Registration prer_definition({
    prer_file, "prer", "prer.m", "PRFILESDD", "Expense and revenue types", 'S', sizeof(prer_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, prer_rec, code),
     DICTIONARY_FIELD_CHARS("group", 1, prer_rec, group),
     DICTIONARY_FIELD("exp_rev_ind", 1, prer_rec, kind),
     DICTIONARY_FIELD("description", 1, prer_rec, description),
     DICTIONARY_FIELD("start_period", 1, prer_rec, start_period),
     DICTIONARY_FIELD("end_period", 1, prer_rec, end_period),
     DICTIONARY_FIELD("chargeable", 1, prer_rec, chargeable),
     DICTIONARY_FIELD("int_analysis", 1, prer_rec, integration_codes),
     DICTIONARY_FIELD("include", 1, prer_rec, include)},
    {{"prer_key", {"code"}, true}, {"prer_group", {"group"}, false}},
    {}});

// The 12 bytes of unused_64 are not entered as a field but still count in the record size, which
// keeps masks at offset 76.
const dictionary::Registration prig_definition({
    prig_file, "prig", "prig.m", "PRFILESDD", "Integration groups", 'S', sizeof(prig_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, prig_rec, code),
     DICTIONARY_FIELD("description", 1, prig_rec, description),
     DICTIONARY_FIELD("indicators", 1, prig_rec, indicators),
     DICTIONARY_FIELD("masks", 1, prig_rec, masks)},
    {{"prig_key", {"code"}, true}},
    {}});

// The four key parts form one field of 45 characters and an end byte, so a look-up has to pad each
// part to its full width.
const dictionary::Registration prid_definition({
    prid_file, "prid", "prid.m", "PRFILESDD", "Integration mapping details", 'S', sizeof(prid_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, prid_rec, key), DICTIONARY_FIELD("mapped", 1, prid_rec, mapped)},
    {{"prid_key", {"key"}, true}},
    {}});

// prvt_row_exists builds this key of 41 characters; its format and the field must change together.
const dictionary::Registration prvt_definition({
    prvt_file, "prvt", "prvt.m", "PRFILESDD", "Expense and revenue codes of projects", 'S', sizeof(prvt_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, prvt_rec, key)},
    {{"prvt_key", {"key"}, true}},
    {}});

// Keyed by project alone, without the date, so several rows can share a key value and
// project_status_at_date has to compare the dates of all of them.
const dictionary::Registration prsh_definition({
    prsh_file, "prsh", "prsh.m", "PRFILESDD", "Project status history", 'S', sizeof(prsh_rec),
    {DICTIONARY_FIELD_CHARS("project", 1, prsh_rec, project),
     DICTIONARY_FIELD("status", 1, prsh_rec, status),
     DICTIONARY_FIELD("reason", 1, prsh_rec, reason),
     DICTIONARY_FIELD("date", 1, prsh_rec, date)},
    {{"prsh_key", {"project"}, false}},
    {}});

}  // namespace
