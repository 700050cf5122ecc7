// The dictionary definitions of the nominal code tables, the key of a code,
// and the row security of masters and accounts: the user's grade for the
// row's security short code must allow enquiry.
#include "src/nominal/nominal_rows.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/row_security.h"
#include "src/nominal/code_security.h"

namespace {

const dictionary::Registration nlmast_definition({
    nlmast_file, "nlmast", "nlmast.m", "NLFILESDD", "Nominal masters", 'S', sizeof(nlmast_rec),
    {{"code", 1, offsetof(nlmast_rec, code), 16},
     {"description", 1, offsetof(nlmast_rec, description), 32},
     {"account_ind", 1, offsetof(nlmast_rec, account_indicator), 2},
     {"posting_type", 1, offsetof(nlmast_rec, posting_type), 2},
     {"suspended", 1, offsetof(nlmast_rec, suspended), 2},
     {"currency", 1, offsetof(nlmast_rec, currency), 4},
     {"access_code", 1, offsetof(nlmast_rec, access_code), 6}},
    {{"nlmast_key", {"code"}, true}},
    {}});

const dictionary::Registration nlcost_definition({
    nlcost_file, "nlcost", "nlcost.m", "NLFILESDD", "Cost centres", 'S', sizeof(nlcost_rec),
    {{"code", 1, offsetof(nlcost_rec, code), 16},
     {"description", 1, offsetof(nlcost_rec, description), 32},
     {"suspended", 1, offsetof(nlcost_rec, suspended), 2},
     {"currency", 1, offsetof(nlcost_rec, currency), 4},
     {"auto_create", 1, offsetof(nlcost_rec, auto_create), 2}},
    {{"nlcost_key", {"code"}, true}},
    {}});

const dictionary::Registration nlacc_definition({
    nlacc_file, "nlacc", "nlacc.m", "NLFILESDD", "Nominal accounts", 'S', sizeof(nlacc_rec),
    {{"code", 1, offsetof(nlacc_rec, code), 16},
     {"description", 1, offsetof(nlacc_rec, description), 16},
     {"attributes", 1, offsetof(nlacc_rec, attribute), 8},
     {"text_146", 1, offsetof(nlacc_rec, text_146), 12},
     {"text_158", 1, offsetof(nlacc_rec, text_158), 12},
     {"text_170", 1, offsetof(nlacc_rec, text_170), 32},
     {"suspended", 1, offsetof(nlacc_rec, suspended), 2},
     {"auto_create", 1, offsetof(nlacc_rec, auto_create), 2},
     {"access_code", 1, offsetof(nlacc_rec, access_code), 6},
     {"currency", 1, offsetof(nlacc_rec, currency), 4}},
    {{"nlacc_key", {"code"}, true}},
    {}});

const dictionary::Registration nlcode_definition({
    nlcode_file, "nlcode", "nlcode.m", "NLFILESDD", "Posting-code groups", 'S', sizeof(nlcode_rec),
    {{"code_line", 1, offsetof(nlcode_rec, key), 14},
     {"description", 1, offsetof(nlcode_rec, description), 24},
     {"codes", 1, offsetof(nlcode_rec, codes), 180},
     {"percentages", 5, offsetof(nlcode_rec, percentages), 80}},
    {{"nlcode_key", {"code_line"}, true}},
    {}});

int enquiry_allowed(const char* access_code) {
  const int grade = nl_code_security(access_code);
  return grade != 0 && grade != 3;
}

int master_allowed(const char* row, int length) {
  return length >= static_cast<int>(sizeof(nlmast_rec)) &&
         enquiry_allowed(reinterpret_cast<const nlmast_rec*>(row)->access_code);
}

int account_allowed(const char* row, int length) {
  return length >= static_cast<int>(sizeof(nlacc_rec)) &&
         enquiry_allowed(reinterpret_cast<const nlacc_rec*>(row)->access_code);
}

const bool rules_given = [] {
  row_security_rule("nlmast", master_allowed);
  row_security_rule("nlacc", account_allowed);
  row_security_rule("nlcost", nullptr);
  row_security_rule("nlcode", nullptr);
  return true;
}();

}  // namespace

void nominal_code_key(char* key, const char* code) { std::snprintf(key, 17, "%-16.16s", code); }
