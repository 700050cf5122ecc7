// Company code checks of the transfer programs.
#include "src/nominal/intercompany/company_checks.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Answers questions about company codes: whether a code is a real company, whether an identifier
// belongs to a given company, and which companies an identifier has. The last two share one walk
// over the rows of an identifier, which a visitor can stop by returning false. Codes are trimmed
// before they are compared.
constexpr int company_checks_instance = 1;

void company_checks_tell(const char* key, const std::string& code) {
  if (run_attended())
    fpopmsg(key, code.c_str(), 0);
  else
    syslog_entry(fmsg(key, code.c_str(), 0), nullptr);
}

// The rows of key 2 (the company identifier) from the identifier on, while
// they are of it.
template <class Visit>
void company_checks_by_identifier(const std::string& identifier, Visit visit) {
  if (!opened_or_stop(FileOpen(iecodet_file, company_checks_instance, 0), "iecodet.m")) return;
  char key[121];
  // The key is padded to the eight characters of the field. Reading starts at the first row from
  // that key on, which may already be another identifier's, so the loop tests the first row as
  // well as the later ones.
  std::snprintf(key, sizeof key, "%-8.8s", identifier.c_str());
  iecodet_rec row{};
  for (bool found = file_row_or_stop(FileReadFrom(iecodet_file, company_checks_instance, 2, key, &row), "iecodet.m");
       found && trimmed_right(field_text(row.wd_co, 8)) == identifier;
       found = file_row_or_stop(FileRead(iecodet_file, company_checks_instance, "N", 2, key, 0, &row, 0), "iecodet.m"))
    if (!visit(row)) return;
}

}  // namespace

int ie_real_company_check(const char* code) {
  const ScopedApp inter_company("ie", "system");
  const std::string company = trimmed_right(field_text(code ? code : "", 3));
  if (!ie_company_exists(company_checks_instance, company.c_str())) {
    company_checks_tell("invalid_comp", company);
    return 0;
  }
  // Asked only once the company is known to exist, so a missing code is told as invalid and not as
  // pseudo.
  if (ie_company_is_pseudo(company_checks_instance, company.c_str())) {
    company_checks_tell("co_cant_be_pseudo", company);
    return 0;
  }
  return -1;
}

int ie_wd_company_other(int, const char* identifier, const char* company, iecodet_rec* row) {
  // Stands when the identifier has no row at all, as the visitor is then not called.
  int answer = 1;
  const std::string wanted = trimmed_right(field_text(company ? company : "", 3));
  company_checks_by_identifier(trimmed_right(field_text(identifier ? identifier : "", 8)), [&](const iecodet_rec& r) {
    if (trimmed_right(field_text(r.company_code, 3)) != wanted) return false;  // the identifier's first row decides
    *row = r;
    answer = 0;
    return false;
  });
  return answer;
}

int ie_company_list_load(LinkedList* list, const char* identifier) {
  constexpr int code_size = 4;
  // A list that already exists is added to, not emptied.
  if (!list_created(list)) list_create_unique(list, code_size, 3);
  const std::string which = trimmed_right(identifier ? identifier : "");
  int added = 0;
  const auto add = [&](const std::string& code) {
    char entry[code_size] = {};
    std::snprintf(entry, sizeof entry, "%-3.3s", code.c_str());
    // Only entries the list accepts, answered with -1, are counted.
    if (list_try_write(list, entry) == -1) ++added;
  };
  if (which != "ALL") {
    // The value is added without reading the company table, so it is not checked here; a blank
    // identifier adds an entry of three blanks.
    add(which);
    return added;
  }
  company_checks_by_identifier(trimmed_right(Get_wdname()), [&](const iecodet_rec& r) {
    add(field_text(r.company_code, 3));
    return true;
  });
  return added;
}
