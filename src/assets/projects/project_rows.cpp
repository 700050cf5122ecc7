// The dictionary definitions of the project ledger rows.
#include "src/assets/projects/project_rows.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/row_security.h"

namespace {

// Every user may use every expense and revenue type (the project checks ask
// after each read).
const bool rule_given = [] {
  row_security_rule("prer", nullptr);
  return true;
}();

const dictionary::Registration prer_definition({
    prer_file, "prer", "prer.m", "PRFILESDD", "Expense and revenue types", 'S', sizeof(prer_rec),
    {{"code", 1, offsetof(prer_rec, code), 20},
     {"group", 1, offsetof(prer_rec, group), 10},
     {"exp_rev_ind", 1, offsetof(prer_rec, kind), 2},
     {"description", 1, offsetof(prer_rec, description), 41},
     {"start_period", 1, offsetof(prer_rec, start_period), 5},
     {"end_period", 1, offsetof(prer_rec, end_period), 5},
     {"chargeable", 1, offsetof(prer_rec, chargeable), 2},
     {"int_analysis", 1, offsetof(prer_rec, integration_codes), 22},
     {"include", 1, offsetof(prer_rec, include), 2}},
    {{"prer_key", {"code"}, true}, {"prer_group", {"group"}, false}},
    {}});

const dictionary::Registration prig_definition({
    prig_file, "prig", "prig.m", "PRFILESDD", "Integration groups", 'S', sizeof(prig_rec),
    {{"code", 1, offsetof(prig_rec, code), 4},
     {"description", 1, offsetof(prig_rec, description), 41},
     {"indicators", 1, offsetof(prig_rec, indicators), 18},
     {"masks", 1, offsetof(prig_rec, masks), 153}},
    {{"prig_key", {"code"}, true}},
    {}});

const dictionary::Registration prid_definition({
    prid_file, "prid", "prid.m", "PRFILESDD", "Integration mapping details", 'S', sizeof(prid_rec),
    {{"key", 1, offsetof(prid_rec, key), 45}, {"mapped", 1, offsetof(prid_rec, mapped), 17}},
    {{"prid_key", {"key"}, true}},
    {}});

const dictionary::Registration prvt_definition({
    prvt_file, "prvt", "prvt.m", "PRFILESDD", "Expense and revenue codes of projects", 'S', sizeof(prvt_rec),
    {{"key", 1, offsetof(prvt_rec, key), 41}},
    {{"prvt_key", {"key"}, true}},
    {}});

const dictionary::Registration prsh_definition({
    prsh_file, "prsh", "prsh.m", "PRFILESDD", "Project status history", 'S', sizeof(prsh_rec),
    {{"project", 1, offsetof(prsh_rec, project), 20},
     {"status", 1, offsetof(prsh_rec, status), 11},
     {"reason", 1, offsetof(prsh_rec, reason), 18},
     {"date", 1, offsetof(prsh_rec, date), 9}},
    {{"prsh_key", {"project"}, false}},
    {}});

}  // namespace
