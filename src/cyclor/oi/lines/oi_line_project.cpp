// Line projects and the line-details form.
#include "src/cyclor/oi/lines/oi_line_project.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/common/browses/project_browse.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_wait.h"
#include "src/stock/queues/project_reservations.h"

namespace {

constexpr unsigned kCreditNote = 0x0008;
constexpr unsigned kQuotation = 0x0040;

std::string line_form = "line_details";
char project_text[21];

bool projects_on() { return UsingDA0558() != 0; }

// opdetpr.m opened by path.
class ProjectTable : public PathTable {
 public:
  explicit ProjectTable(int mode) : PathTable(std::string(FilePrefix(opdetpr_file)) + opdetpr_table, mode) {}
};

void key_of(const char* line_key, char* key) { std::snprintf(key, 121, "%-14.14s", line_key); }

}  // namespace

const char* oi_line_project(const char* line_key) {
  project_text[0] = '\0';
  if (!projects_on()) return project_text;
  ProjectTable table(0);
  if (table.handle() < 0) return project_text;
  char key[121];
  key_of(line_key, key);
  opdetpr_rec row{};
  if (ARead(table.handle(), readmode::exact, key, 1, lockflag::none, &row, sizeof row) >= 0)
    std::snprintf(project_text, sizeof project_text, "%.20s", row.project_code);
  return project_text;
}

int oi_put_line_project(const char* line_key, const char* project_code) {
  if (!projects_on()) return -1;
  ProjectTable table(2);
  if (table.handle() < 0) return 0;
  char key[121];
  key_of(line_key, key);
  opdetpr_rec row{};
  // A failed write is a failure, and only a missing row is "no row": any
  // other read error answers 0 and writes nothing.
  const int found = ARead(table.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (found == dbstatus::missing) {
    std::snprintf(row.line_key, sizeof row.line_key, "%.14s", key);
    set_row_text(row.project_code, project_code);
    return AWrite(table.handle(), &row, sizeof row, 0) >= 0 ? -1 : 0;
  }
  if (found < 0) return 0;
  // A row another user holds: with no transaction open the operator is
  // shown "record_in_use" on each try; inside one nobody is asked (the
  // transaction's rows would stay held while a pop-up stood), the wait is
  // bounded and, once it is over, the transaction failed and the operator
  // told after it.
  const int status = read_while_held({"record_in_use", "", std::string("project row of line ") + key, true}, [&] {
    return ARead(table.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  });
  if (status == dbstatus::locked) tell_after_transaction("record_in_use", 0);
  if (status < 0) return 0;
  set_row_text(row.project_code, project_code);
  const int rewritten = ARewrite(table.handle(), &row, sizeof row, 0);
  dbi_unlock(table.handle(), 0);
  return rewritten >= 0 ? -1 : 0;
}

void oi_project_pick(char* code) {
  if (!projects_on()) {
    code[0] = '\0';
    return;
  }
  const char no_filter[43] = "";
  project_browse(code, no_filter);
}

double oi_project_reserved(const char* stock_key, const char* project_code) {
  if (!projects_on() || !project_code) return 0;
  if (std::strspn(project_code, " ") == std::strlen(project_code)) return 0;
  int flag = 0;
  return StockProjectReserved(stock_key, project_code, &flag);
}

const char* oi_line_form() { return line_form.c_str(); }

void oi_choose_line_form(unsigned mode) {
  line_form = (!projects_on() || (mode & kCreditNote) || (mode & kQuotation)) ? "line_details"
                                                                             : "line_details_pr";
}
