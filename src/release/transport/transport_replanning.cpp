// Withdrawal of plans and re-planning marks on batches and loads.
#include "src/datafile/access/document_failure.h"
#include "src/release/transport/transport_replanning.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/transport_tables.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int transport_replanning_update_instance = 2;

// The batch named by the last "replan_batch" of this run.
struct ReplanNotice {
  bool shown = false;
  char batch[9] = "";
};
ReplanNotice last_notice;

// The keeper standing, and the batches it keeps in the order marked.
replan_notices_kept* keeper = nullptr;
std::vector<std::string> kept_batches;

// The row of the key held (another user's lock waited out with the
// operator): 1 held, 0 none, -1 failed.
int hold_row(int file, const char* key, void* row) {
  if (FileLockRow(file, transport_replanning_update_instance, key, row, nullptr, lockwait::retry, 0)) return 1;
  return no_row_of(file, transport_replanning_update_instance) ? 0 : -1;
}

// A change of the key's planning rows that failed: the open transaction
// (the change that asked for it) is marked failed; false.
bool replanning_failed(const char* what, const char* key) {
  const std::string why = std::string(what) + " " + trimmed_right(key) + " could not be changed";
  return document_failed(why);
}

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

bool withdraw_transport_plan(const char* key_text, char* status) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  opordtp_rec plan{};
  const int plan_held = hold_row(opordtp_file, key, &plan);
  if (plan_held < 0) return replanning_failed("transport plan", key);
  if (plan_held > 0) {
    const bool erased = FileDelete(opordtp_file, transport_replanning_update_instance) != 0;
    FileUnlock(opordtp_file, transport_replanning_update_instance);
    if (!erased) return replanning_failed("transport plan", key);
  }
  optrnsd_rec detail{};
  const int detail_held = hold_row(optrnsd_file, key, &detail);
  if (detail_held < 0) return replanning_failed("transport detail", key);
  if (detail_held > 0) {
    bool changed;
    if (status[0] == planning_status::planned || status[0] == planning_status::replan) {
      detail.action[0] = detail_action::withdrawn;
      detail.action[1] = '\0';
      changed = FileRewrite(optrnsd_file, transport_replanning_update_instance, &detail) != 0;
    } else {
      changed = FileDelete(optrnsd_file, transport_replanning_update_instance) != 0;
    }
    FileUnlock(optrnsd_file, transport_replanning_update_instance);
    if (!changed) return replanning_failed("transport detail", key);
  }
  if (status[0] == planning_status::planned || (status[0] == planning_status::in_batch && SysKeyYes("OPTPLNLOCK", "10")))
    status[0] = planning_status::replan;
  return true;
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

bool mark_transport_replan(const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  optrnsd_rec detail{};
  if (!FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0))
    return no_row_of(optrnsd_file, 1) || replanning_failed("transport detail", key);
  char batch_key[121];
  std::snprintf(batch_key, sizeof batch_key, "%-8.8s", detail.batch_load_drop);
  tpexpb_rec batch{};
  const int batch_held = hold_row(tpexpb_file, batch_key, &batch);
  if (batch_held < 0) return replanning_failed("batch", batch_key);
  if (batch_held > 0) {
    std::snprintf(batch.status, sizeof batch.status, "%c", planning_status::replan);
    const bool rewritten = FileRewrite(tpexpb_file, transport_replanning_update_instance, &batch) != 0;
    FileUnlock(tpexpb_file, transport_replanning_update_instance);
    if (!rewritten) return replanning_failed("batch", batch_key);
    if (!last_notice.shown || std::strcmp(last_notice.batch, batch_key) != 0) {
      // Inside a transaction the notice waits for its end: a pop-up there
      // would hold the batch and every row the transaction changed.
      if (keeper)
        kept_batches.emplace_back(batch_key);
      else
        tell_after_transaction("replan_batch", batch_key, 0);
    }
    last_notice.shown = true;
    std::snprintf(last_notice.batch, sizeof last_notice.batch, "%.8s", batch_key);
  }
  char load_key[121];
  std::snprintf(load_key, sizeof load_key, "%-16.16s", detail.batch_load_drop);
  opldhd_rec load{};
  const int load_held = hold_row(opldhd_file, load_key, &load);
  if (load_held < 0) return replanning_failed("load", load_key);
  if (load_held > 0) {
    std::snprintf(load.status, sizeof load.status, "%c", planning_status::replan);
    const bool rewritten = FileRewrite(opldhd_file, transport_replanning_update_instance, &load) != 0;
    FileUnlock(opldhd_file, transport_replanning_update_instance);
    if (!rewritten) return replanning_failed("load", load_key);
  }
  return true;
}

replan_notices_kept::replan_notices_kept()
    : outer_(keeper), shown_before_(last_notice.shown), batch_before_(last_notice.batch) {
  if (!outer_) kept_batches.clear();
  keeper = this;
}

replan_notices_kept::~replan_notices_kept() {
  keeper = outer_;
  if (outer_) return;  // the outer keeper tells or drops them
  if (!kept_batches.empty()) {
    // Dropped: the batch next marked is told as if these had not been.
    last_notice.shown = shown_before_;
    std::snprintf(last_notice.batch, sizeof last_notice.batch, "%s", batch_before_.c_str());
  }
  kept_batches.clear();
}

void replan_notices_kept::tell() {
  if (outer_) return;
  const std::vector<std::string> batches = std::move(kept_batches);
  kept_batches.clear();
  for (const std::string& batch : batches) fpopmsg("replan_batch", batch.c_str(), 0);
}

namespace {
// Provided to the order lines: the replanning mark of a transport plan; a transport
// plan sent back for replanning; the withdrawal of a transport plan.
[[maybe_unused]] const bool mark_transport_replan_provided_to_orderlines =
    orderlines_upper_calls().mark_transport_replan.provide(mark_transport_replan) &&
    orderlines_upper_calls().send_back_for_replanning.provide(send_back_for_replanning) &&
    orderlines_upper_calls().withdraw_transport_plan.provide(withdraw_transport_plan);
}  // namespace
