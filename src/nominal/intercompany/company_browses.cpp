// The inter-company look-ups.
#include "src/nominal/intercompany/company_browses.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/intercompany/intercompany_companies.h"

namespace {

// Registers the layout of the transaction type table and runs the look-up windows over companies,
// machines and transaction types. Each public function sets the application its messages are
// looked up under, chooses title and rows, and passes on to one of two shared runners. The company
// runner leaves its filter in a static object, where the row callback finds it. The caller's code
// changes only when the user accepts a row; a table that does not open gives the same answer as
// abandoning the browse.
const dictionary::Registration iecmtyp_definition({
    iecmtyp_file, "iecmtyp", "iecmtyp.m", "IEFILESDD", "Inter-company transaction types", 'S',
    sizeof(iecmtyp_rec),
    {DICTIONARY_FIELD_CHARS("trans_type", 1, iecmtyp_rec, trans_type),
     DICTIONARY_FIELD("description", 1, iecmtyp_rec, description)},
    {{"iecmtyp_key", {"trans_type"}, true}},
    {}});

// All the tables browsed here have three-character codes; the buffers hold a fourth byte for the
// terminator.
constexpr int company_browse_key_length = 3;

// Which companies the running browse shows.
enum class company_browse_rows { real, pseudo, all, of_identifier };
// The identifier counts only with of_identifier; the other choices ignore it.
struct CompanyBrowseFilter {
  company_browse_rows rows = company_browse_rows::all;
  std::string identifier;
};
// The callback receives nothing but the row's bytes, so the filter has to reach it through this
// one shared object. It must be set before each browse starts.
CompanyBrowseFilter& company_browse_filter() {
  static CompanyBrowseFilter filter;
  return filter;
}

int company_browse_shows(char* bytes) {
  const auto* row = reinterpret_cast<const iecodet_rec*>(bytes);
  // The indicator is compared without regard to case, and the cast to unsigned char keeps toupper
  // defined for bytes above 127. A row whose indicator is neither Y nor N appears in neither the
  // real nor the pseudo browse, only in the others.
  const char pseudo = static_cast<char>(std::toupper(static_cast<unsigned char>(row->pseudo_co_ind[0])));
  const CompanyBrowseFilter& f = company_browse_filter();
  switch (f.rows) {
    case company_browse_rows::real: return pseudo == 'N' ? 1 : 0;
    case company_browse_rows::pseudo: return pseudo == 'Y' ? 1 : 0;
    case company_browse_rows::of_identifier: return trimmed_right(field_text(row->wd_co, 8)) == f.identifier ? 1 : 0;
    case company_browse_rows::all: return 1;
  }
  return 1;
}

// Browses iecodet.m with the company columns under the title.
int company_browse_run(int instance, char* code, const CompanyBrowseFilter& filter, const std::string& title) {
  if (FileOpen(iecodet_file, instance, 1) < 0) return fkey::abandon;
  company_browse_filter() = filter;
  iecodet_rec row{};
  // The code given becomes the starting key; a null code becomes three blanks.
  std::snprintf(row.company_code, sizeof row.company_code, "%-3.3s", code ? code : "");
  // Each call returns the position for the next column, so at - 1 below is the number of columns:
  // eight here, with at ending on 9.
  int at = browse_column(1, "company_code", 3, row.company_code);
  at = browse_column(at, "description", 40, row.description);
  at = browse_column(at, "pseudo_co_ind", 1, row.pseudo_co_ind);
  at = browse_column(at, "pseudo_co", 3, row.pseudo_co);
  at = browse_column(at, "wd_co", 8, row.wd_co);
  at = browse_column(at, "machine_code", 3, row.machine_code);
  at = browse_column(at, "auto_post_ind", 1, row.auto_post_ind);
  at = browse_column(at, "account_type", 3, row.account_type);
  BrTitle(title.c_str());
  // Without a restriction no callback is set, so the browse does not test its rows.
  if (filter.rows != company_browse_rows::all) BrSelrec(company_browse_shows, 0);
  browse(at - 1, FileHandle(iecodet_file, instance), row.company_code, company_browse_key_length, 1,
         reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int got = *Getgotkey();
  if (got == fkey::accept && code) std::snprintf(code, 4, "%.3s", row.company_code);
  return got;
}

// A browse of a code and description table.
template <class Row>
int code_browse_run(int file, int instance, char* code, const char* code_column, const char* title) {
  // The row type must begin with its code, three characters and a terminator, and have a
  // description field: the start of the row serves as the browse key, as the first column and as
  // the source of the chosen code.
  if (FileOpen(file, instance, 1) < 0) return fkey::abandon;
  Row row{};
  char* key = reinterpret_cast<char*>(&row);
  std::snprintf(key, 4, "%-3.3s", code ? code : "");
  int at = browse_column(1, code_column, 3, key);
  at = browse_column(at, "description", 40, row.description);
  BrTitle(fmsg(title, 0));
  browse(at - 1, FileHandle(file, instance), key, company_browse_key_length, 1, key, static_cast<int>(sizeof row));
  const int got = *Getgotkey();
  if (got == fkey::accept && code) std::snprintf(code, 4, "%.3s", key);
  return got;
}

}  // namespace

int ie_real_company_browse(char* code) {
  const ScopedApp look_up("ie", "system");
  return company_browse_run(1, code, {company_browse_rows::real, ""}, fmsg("company_browse", 0));
}

int ie_pseudo_company_browse(int instance, char* code) {
  const ScopedApp look_up("ie", "ie_company_details");
  return company_browse_run(instance, code, {company_browse_rows::pseudo, ""}, fmsg("ie_pseudo_browse", 0));
}

int ie_company_code_browse(int instance, char* code) {
  const ScopedApp look_up("ie", "ie_company_details");
  return company_browse_run(instance, code, {company_browse_rows::all, ""}, fmsg("ie_comp_code_browse", 0));
}

int ie_company_browse_by_wd(int instance, char* code, const char* identifier) {
  const ScopedApp look_up("ie", "ie_company_details");
  std::string which = trimmed_right(identifier ? identifier : "");
  if (which.empty()) which = trimmed_right(Get_wdname());
  // Only the exact capitals "ALL" lift the restriction. Any other value is matched against the
  // whole trimmed identifier of a row, so part of an identifier finds nothing.
  const CompanyBrowseFilter filter{which == "ALL" ? company_browse_rows::all : company_browse_rows::of_identifier,
                                   which};
  return company_browse_run(instance, code, filter, fmsg("ie_co_c2_code_br", which.c_str(), 0));
}

int ie_machine_browse(int instance, char* code) {
  const ScopedApp look_up("ie", "ie_machine_details");
  return code_browse_run<iemcdet_rec>(iemcdet_file, instance, code, "machine_code", "machine_code_browse");
}

int ie_trans_type_browse(int instance, char* code) {
  const ScopedApp look_up("ie", "ie_column_mapping");
  // The browse's key is reduced to 1 or 0 here, so this function's result cannot be compared with
  // fkey values as the others' can.
  return code_browse_run<iecmtyp_rec>(iecmtyp_file, instance, code, "trans_type", "trans_type_browse") ==
                 fkey::accept
             ? 1
             : 0;
}
