// The project check of a loaded service or stock line: the project and
// revenue codes of the work file checked for posting in the sales period,
// and on acceptance the line's project row written.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/nominal/project_posting.h"

bool ValidProjectRev(order_load_state& r, const opdet_rec& line) {
  r.gosub.enter("ValidProjectRev");
  const std::string project = load_padded(r.fields[wc_project_code], 10);
  const std::string revenue = load_padded(r.fields[wc_cost_code], 10);
  if (!SysKeyYes("OLPRFORCE", "01") && load_blank(project)) return true;

  // Each key's text is copied at once: the routines share one buffer for it.
  const std::string sales_year = SysKeyValue("SLYEAR", "01");
  const std::string sales_period = sales_year + SysKeyValue("SLPERIOD", "01");
  const std::string project_period = SysKeyValue("PRPERIOD", "01");
  const std::string period = later_period(project_period.c_str(), sales_period.c_str());
  char nominal[17] = {};
  if (project_posting_check(project.c_str(), revenue.c_str(), nominal, 0, 0, period.c_str(), Getsysdate()) <= 0) {
    load_error(r, load_error_text("Order No. %s, Invalid project/rev code : %s %s", r.order_no, project.c_str(),
                                  revenue.c_str())
                      .c_str());
    return false;
  }
  opdetpr_rec link{};
  std::memcpy(link.line_key, line.order_no, sizeof line.order_no + sizeof line.lineno);
  std::snprintf(link.project_code, sizeof link.project_code, "%s", project.c_str());
  std::snprintf(link.cost_code, sizeof link.cost_code, "%s", revenue.c_str());
  // A link that cannot be written fails the order's transaction.
  return row_changed(AWrite(FileHandle(opdetpr_file, 2), &link, sizeof link, 0), "project row of the line");
}

bool load_project_accepted(order_load_state& r, const opdet_rec& line) {
  bool accepted = false;
  r.gosub.call("ValidProjectRev", [&] { accepted = ValidProjectRev(r, line); });
  return accepted;
}
