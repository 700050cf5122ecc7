// Withdrawal of plans and re-planning marks on batches and loads.
#include "src/release/transport/transport_replanning.h"

#include <cstdio>
#include <cstring>

#include "platform/core/messages.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int update_instance = 2;

// The batch named by the last "replan_batch" of this run.
struct ReplanNotice {
  bool shown = false;
  char batch[9] = "";
};
ReplanNotice last_notice;

}  // namespace

std::string planning_status_text(char status) {
  char key[24];
  if (status >= '0' && status <= '3')
    std::snprintf(key, sizeof key, "dps_plan_level_%c", status);
  else
    std::snprintf(key, sizeof key, "%s", "unknown_tpl_status");
  char text[21];
  std::snprintf(text, sizeof text, "%-20.20s", fmsg(key, 0));
  return text;
}

void split_batch_load_drop(const char* field, char* batch, char* load, char* drop) {
  std::snprintf(batch, 9, "%.8s", field);
  std::snprintf(load, 9, "%.8s", std::strlen(field) > 8 ? field + 8 : "");
  std::snprintf(drop, 4, "%.3s", std::strlen(field) > 16 ? field + 16 : "");
}

void withdraw_transport_plan(const char* key_text, char* status) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  opordtp_rec plan{};
  if (FileLockRow(opordtp_file, update_instance, key, &plan, nullptr, lockwait::retry, 0)) {
    FileDelete(opordtp_file, update_instance);
    FileUnlock(opordtp_file, update_instance);
  }
  optrnsd_rec detail{};
  if (FileLockRow(optrnsd_file, update_instance, key, &detail, nullptr, lockwait::retry, 0)) {
    if (status[0] == planning_status::planned || status[0] == planning_status::replan) {
      detail.action[0] = detail_action::withdrawn;
      detail.action[1] = '\0';
      FileRewrite(optrnsd_file, update_instance, &detail);
    } else {
      FileDelete(optrnsd_file, update_instance);
    }
    FileUnlock(optrnsd_file, update_instance);
  }
  if (status[0] == planning_status::planned || (status[0] == planning_status::in_batch && SysKeyYes("OPTPLNLOCK", "10")))
    status[0] = planning_status::replan;
}

bool send_back_for_replanning(char* status) {
  if (status[0] == planning_status::planned ||
      (status[0] == planning_status::in_batch && SysKeyYes("OPTPLNLOCK", "10"))) {
    status[0] = planning_status::replan;
    status[1] = '\0';
    return true;
  }
  return false;
}

void mark_transport_replan(const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  optrnsd_rec detail{};
  if (!FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0)) return;
  char batch_key[121];
  std::snprintf(batch_key, sizeof batch_key, "%-8.8s", detail.batch_load_drop);
  tpexpb_rec batch{};
  if (FileLockRow(tpexpb_file, update_instance, batch_key, &batch, nullptr, lockwait::retry, 0)) {
    std::snprintf(batch.status, sizeof batch.status, "%c", planning_status::replan);
    FileRewrite(tpexpb_file, update_instance, &batch);
    if (!last_notice.shown || std::strcmp(last_notice.batch, batch_key) != 0) fpopmsg("replan_batch", batch_key, 0);
    last_notice.shown = true;
    std::snprintf(last_notice.batch, sizeof last_notice.batch, "%s", batch_key);
    FileUnlock(tpexpb_file, update_instance);
  }
  char load_key[121];
  std::snprintf(load_key, sizeof load_key, "%-16.16s", detail.batch_load_drop);
  opldhd_rec load{};
  if (FileLockRow(opldhd_file, update_instance, load_key, &load, nullptr, lockwait::retry, 0)) {
    std::snprintf(load.status, sizeof load.status, "%c", planning_status::replan);
    FileRewrite(opldhd_file, update_instance, &load);
    FileUnlock(opldhd_file, update_instance);
  }
}
