// The look-up of the charges a charge may credit.
#include "src/contracts/contract_charges/credit_charge_browse.h"

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/file_open.h"

namespace {

// The charge being edited, for the filter of the running window.
struct CreditSearch {
  std::string owner, group, charge;
};
// The row filter receives nothing but the row, so the owner, group and charge reach it through
// this file-wide variable. credit_charge_browse fills it before the window starts, and each call
// replaces the values of the one before.
CreditSearch credit_search;

// The charge number starts at byte 25 of the key, behind the padded contract and group that form
// the search prefix.
void charge_code(char* text, char* row) { std::snprintf(text, BROWSE_TEXT_SIZE, "%.10s", row + 25); }

int creditable(char* data) {
  const auto& row = *reinterpret_cast<const rbcharg_rec*>(data);
  const std::string code(row.key + 25, keywidth::charge);
  // Both codes are held at the full charge width, so the comparison does not depend on trailing
  // blanks.
  if (code == credit_search.charge || row.debit_or_credit[0] != 'D') return 0;
  // Both conditions must hold to drop the row: a charge with a blank usage type stays even when
  // its quantity is marked blank.
  if (!blank_text(row.usage_type, keywidth::usage_type) && row.charge_quantity_blank[0] == 'Y') return 0;
  // The search for a crediting charge comes last, so it runs only for rows that passed the tests
  // on the row itself.
  char credited_by[11] = "";
  if (credited_by_charge(credit_search.owner.c_str(), credit_search.group.c_str(), credit_search.charge.c_str(),
                         code.c_str(), credited_by))
    return 0;
  return 1;
}

}  // namespace

bool credit_charge_browse(const char* coverage_contract, const char* group, const char* charge, char* code) {
  credit_search = {fit_text(coverage_contract, keywidth::contract), fit_text(group, keywidth::group),
                   fit_text(charge, keywidth::charge)};
  const std::string prefix = credit_search.owner + credit_search.group;
  rbcharg_rec row{};
  int at = browse_column_fmt(1, "charge_number", 10, charge_code);
  at = browse_column(at, "description", 40, row.description);
  // The range runs from a blank charge number to one of 0xff bytes, which spans the charges of
  // this one owner and group.
  brrange((prefix + std::string(keywidth::charge, ' ')).c_str(), (prefix + std::string(keywidth::charge, '\xff')).c_str());
  BrSelrec(creditable, 0);
  char start[121];
  std::snprintf(start, sizeof start, "%s", prefix.c_str());
  browse(at - 1, FileHandle(rbcharg_file, 3), start, 35, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != fkey::accept) return false;
  std::snprintf(code, 11, "%.10s", row.key + 25);
  return true;
}
