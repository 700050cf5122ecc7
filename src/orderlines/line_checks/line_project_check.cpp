// The project code of an order line.
#include "src/orderlines/line_checks/line_project_check.h"

#include <cstdio>
#include <string>

#include "platform/screen/popups.h"
#include "src/assets/projects/project_authority.h"
#include "src/common/browses/project_browse.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"

// Decides whether the project text on a line may stand, testing the user's authority first, then
// the line's stored project, then the existence of the code. A line with quantities is settled by
// the second test and does not reach the project table.
int line_project_check(line_ctx* line) {
  if (!UsingDA0558()) return -1;
  const std::string project = fit_text(line->project_text, 20);
  const bool given = !blank_text(line->project_text, 20);
  if (UsingDA0555() && given) {
    load_project_authority(project.c_str());
    if (!(project_authority_flags & authority_reserve)) {
      fpopmsg("cant_reserve_proj", project.c_str(), 0);
      return 0;
    }
  }
  const opdet_rec& row = line->line;
  // From the first ordered or despatched quantity the project is fixed. Both codes are fitted to
  // 20 characters before the comparison, and blanking a stored code counts as a change too.
  if (row.unit_qty_ordered > 0 || row.unit_qty_despatched > 0) {
    const std::string stored = fit_text(oi_line_project(std::string(row.order_no, opdet_key_length).c_str()), 20);
    if (stored != project) {
      fpopmsg("project_code_locked", stored.c_str(), 0);
      std::snprintf(line->project_text, sizeof line->project_text, "%s", stored.c_str());
      return 0;
    }
    return -1;
  }
  // Without quantities a blank project is accepted and no table is read.
  if (!given) return -1;
  char key[121];
  std::snprintf(key, sizeof key, "%s", project.c_str());
  prpj_rec found{};
  if (!FileRead(prpj_file, 1, "D", 1, key, 0, &found, 0)) {
    fpopmsg("bad_project_code", project.c_str(), 0);
    return 0;
  }
  return -1;
}
