// What an installed-equipment build tells.
#include "src/despatch/equipment/equipment_report.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/row_locks.h"
#include "src/despatch/ascii_file/ascii_run_log.h"

namespace {

// Sends what a build has to tell to one of two places, chosen by whether build.ctx is set. With
// it, no progress is drawn, messages go to the run log and row locks give up at once; without it,
// the form, pop-ups and a lock wait that asks are used.
constexpr const char* equipment_report_progress_form = "equip_progress";

void put_count(const char* field, int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  putfield(equipment_report_progress_form, field, text, 0);
}

}  // namespace

void show_build_progress(equipment_build& build, const std::string& system_key) {
  if (build.ctx) return;
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", build.header->order_no);
  putfield(equipment_report_progress_form, "status", fmsg("build_contract_sys", order, nullptr), 0);
  // The key is cut at its fixed offsets 0, 15 and 25. substr throws when its start lies beyond the
  // text, so the key must have at least 25 characters; the builders pass it padded to 35.
  putfield(equipment_report_progress_form, "contract_number", system_key.substr(0, 15).c_str(), 0);
  putfield(equipment_report_progress_form, "coverage_group", system_key.substr(15, 10).c_str(), 0);
  putfield(equipment_report_progress_form, "temp_system_number", system_key.substr(25, 10).c_str(), 0);
  put_count("systems", build.progress.systems);
  put_count("components", build.progress.components);
  put_count("errors", build.progress.errors);
  // build_installed_systems waits for the confirm key at the end only when this is set.
  build.progress.shown = 1;
  scrflush(1);
}

void equipment_report(equipment_build& build, const char* message, const char* text1, const char* text2,
                      const char* text3, const char* text4) {
  if (build.ctx) {
    ascii_log(*build.ctx, 1, nullptr, fmsg(message, text1, text2, text3, text4, nullptr), "");
    return;
  }
  fpopmsg(message, text1, text2, text3, text4, 0);
}

int equipment_lock_wait(const equipment_build& build) { return build.ctx ? lockwait::give_up : lockwait::ask; }
