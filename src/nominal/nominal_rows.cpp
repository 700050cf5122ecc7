// The dictionary definitions of the nominal code tables and the row security
// of masters and accounts: the user's grade for the row's security short code
// must allow enquiry.
#include "src/nominal/nominal_rows.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/row_security.h"
#include "src/nominal/code_security.h"

namespace {

// The balance columns of a master or an account row, by the names the
// balance statements use (nl_balances.cpp).
std::vector<dictionary::ColumnDef> with_balance_columns(std::vector<dictionary::ColumnDef> columns,
                                                        const nl_balance_places& at) {
  // Adds an eight-byte column of type 5 (the type used for doubles), or nothing when the offset is
  // negative, which is how a table without that balance leaves it out.
  auto money = [&](std::string name, int offset) {
    if (offset >= 0) columns.push_back({std::move(name), 5, offset, 8});
  };
  money("opening_year_bal", at.opening_year_bal);
  money("open_year_bal_rep", at.open_year_bal_rep);
  money("current_balance", at.current_balance);
  money("current_bal_rep", at.current_bal_rep);
  money("prev_year_adj", at.prev_year_adj);
  money("prev_adj_rep", at.prev_adj_rep);
  money("open_per_bal", at.open_per_bal);
  money("open_per_bal_rep", at.open_per_bal_rep);
  // The bases lie one double before period 1. For a master, period_actual 264 puts period 1 at 272
  // and period 18 at 408; future_move 560 starts at 568, clear of prev_year_adj at 560. These four
  // bases must be real offsets, because the test in money sees the sum and not the base.
  for (int p = 1; p <= 18; ++p) {
    // Two digits and the NUL fill the buffer exactly, giving names such as period_actual01.
    char period[3];
    std::snprintf(period, sizeof period, "%02d", p);
    money(std::string("period_actual") + period, at.period_actual + 8 * p);
    money(std::string("period_actual_re") + period, at.period_actual_rep + 8 * p);
    money(std::string("futr_year_moveme") + period, at.future_move + 8 * p);
    money(std::string("futr_year_rep") + period, at.future_rep + 8 * p);
  }
  return columns;
}

// The true on the key makes the code unique, so a second write of the same code is refused as a
// duplicate.
const dictionary::Registration nlmast_definition({
    nlmast_file, "nlmast", "nlmast.m", "NLFILESDD", "Nominal masters", 'S', sizeof(nlmast_rec),
    with_balance_columns({{"code", 1, offsetof(nlmast_rec, code), 16},
     DICTIONARY_FIELD("description", 1, nlmast_rec, description),
     DICTIONARY_FIELD("account_ind", 1, nlmast_rec, account_indicator),
     DICTIONARY_FIELD("posting_type", 1, nlmast_rec, posting_type),
     DICTIONARY_FIELD("suspended", 1, nlmast_rec, suspended),
     DICTIONARY_FIELD("currency", 1, nlmast_rec, currency),
     DICTIONARY_FIELD("access_code", 1, nlmast_rec, access_code)}, nl_master_balance_places),
    {{"nlmast_key", {"code"}, true}},
    {}});

const dictionary::Registration nlcost_definition({
    nlcost_file, "nlcost", "nlcost.m", "NLFILESDD", "Cost centres", 'S', sizeof(nlcost_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, nlcost_rec, code),
     DICTIONARY_FIELD("description", 1, nlcost_rec, description),
     DICTIONARY_FIELD("suspended", 1, nlcost_rec, suspended),
     DICTIONARY_FIELD("currency", 1, nlcost_rec, currency),
     DICTIONARY_FIELD("auto_create", 1, nlcost_rec, auto_create),
     DICTIONARY_FIELD("rounding_account", 1, nlcost_rec, rounding_account)},
    {{"nlcost_key", {"code"}, true}},
    {}});

// The account places hold -1 for the two open-period balances, so those columns are absent here.
// The other balances lie inside filler_204 and have no struct members, so their offsets in
// nl_account_balance_places must move with any change of layout.
const dictionary::Registration nlacc_definition({
    nlacc_file, "nlacc", "nlacc.m", "NLFILESDD", "Nominal accounts", 'S', sizeof(nlacc_rec),
    with_balance_columns({DICTIONARY_FIELD_CHARS("code", 1, nlacc_rec, code),
     DICTIONARY_FIELD("description", 1, nlacc_rec, description),
     DICTIONARY_FIELD("attributes", 1, nlacc_rec, attribute),
     DICTIONARY_FIELD("text_146", 1, nlacc_rec, text_146),
     DICTIONARY_FIELD("text_158", 1, nlacc_rec, text_158),
     DICTIONARY_FIELD("text_170", 1, nlacc_rec, text_170),
     DICTIONARY_FIELD("suspended", 1, nlacc_rec, suspended),
     DICTIONARY_FIELD("auto_create", 1, nlacc_rec, auto_create),
     DICTIONARY_FIELD("access_code", 1, nlacc_rec, access_code),
     DICTIONARY_FIELD("currency", 1, nlacc_rec, currency)}, nl_account_balance_places),
    {{"nlacc_key", {"code"}, true}},
    {}});

// The key joins short code and line number, so a group may have several lines but each line only
// once.
const dictionary::Registration nlcode_definition({
    nlcode_file, "nlcode", "nlcode.m", "NLFILESDD", "Posting-code groups", 'S', sizeof(nlcode_rec),
    {DICTIONARY_FIELD_CHARS("code_line", 1, nlcode_rec, key),
     DICTIONARY_FIELD("description", 1, nlcode_rec, description),
     DICTIONARY_FIELD("codes", 1, nlcode_rec, codes),
     DICTIONARY_FIELD("percentages", 5, nlcode_rec, percentages)},
    {{"nlcode_key", {"code_line"}, true}},
    {}});

// Grades 0 and 3 refuse enquiry; every other grade allows it.
int enquiry_allowed(const char* access_code) {
  const int grade = nl_code_security(access_code);
  return grade != 0 && grade != 3;
}

// The length is tested first, so access_code is not read from a buffer shorter than a whole row;
// such a row is refused.
int master_allowed(const char* row, int length) {
  return length >= static_cast<int>(sizeof(nlmast_rec)) &&
         enquiry_allowed(reinterpret_cast<const nlmast_rec*>(row)->access_code);
}

// Same order as for masters; here the access code sits at 1180 of 1190 bytes, so a truncated row
// could easily lack it.
int account_allowed(const char* row, int length) {
  return length >= static_cast<int>(sizeof(nlacc_rec)) &&
         enquiry_allowed(reinterpret_cast<const nlacc_rec*>(row)->access_code);
}

// The constant exists only so that the lambda runs during static initialisation and hands over the
// rules. The names must match the table names in the definitions above.
const bool rules_given = [] {
  row_security_rule("nlmast", master_allowed);
  row_security_rule("nlacc", account_allowed);
  // Cost centres and posting-code groups have no access code in their rows, so they are entered
  // with no rule function.
  row_security_rule("nlcost", nullptr);
  row_security_rule("nlcode", nullptr);
  return true;
}();

}  // namespace
