// The period that purchase commitments are posted in.
#include "src/purchasing/commitments/commitment_period.h"

#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"

// Writes the purchasing year and period as four digits, year 24 and period 3 giving "2403", and
// with projects installed replaces them by a project period that starts later.
void commitment_period(const po_settings* settings, char* period) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d%02d", settings->po_year, settings->po_period);
  std::snprintf(period, 5, "%.4s", text);
  if (!SysKeyYes("PR_INSTAL", "10")) return;
  const std::string project_period = SysKeyValue("PRPERIOD", "10");
  char project_start[9] = {};
  char purchase_start[9] = {};
  // Both periods must be found in the calendar; otherwise, or when the starts are equal, the
  // purchasing period stands.
  if (finpercal_period_date(project_period.c_str(), project_start) &&
      finpercal_period_date(period, purchase_start) && datchk(project_start) > datchk(purchase_start))
    std::snprintf(period, 5, "%-4.4s", project_period.c_str());
}
