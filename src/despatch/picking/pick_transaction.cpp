// The transactions of the picking-list program.
#include "src/despatch/picking/pick_transaction.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/despatch/picking/pick_run.h"

namespace {

// The failure is counted and logged in either case; the pop-up needs an operator at the terminal.
void tell_rolled_back(pick_run& run, const char* why) {
  ++run.passes_failed;
  const std::string text = fmsg("pass_rolled_back", why, nullptr);
  printlog("op_pick_list:", text.c_str(), nullptr);
  if (run_attended()) fpopmsg("pass_rolled_back", why, 0);
}

}  // namespace

bool pick_begin(pick_run& run) {
  // When the begin fails the flag stays false, so a later pick_end returns false without trying to
  // commit.
  run.in_transaction = dbi_beginx() >= 0;
  if (!run.in_transaction) tell_rolled_back(run, dbi_error_text());
  return run.in_transaction;
}

bool pick_end(pick_run& run) {
  run.status = dbi_unlock(run.ophead_handle, 0);
  return pick_commit(run);
}

bool pick_commit(pick_run& run) {
  if (!run.in_transaction) return false;
  // Cleared before the kept messages are shown, so a pick_tell from here on shows its message at
  // once.
  run.in_transaction = false;
  const bool committed = dbi_commitx() >= 0;
  // Copied now because the pop-ups come before the reason is told, and later calls could replace
  // the error text.
  const std::string why = committed ? "" : dbi_error_text();
  const std::vector<std::vector<std::string>> kept = std::move(run.messages_kept);
  run.messages_kept.clear();
  for (const std::vector<std::string>& message : kept) {
    std::vector<const char*> texts;
    // Element 0 is the message key, so the texts start at 1; the pointers are valid while the kept
    // list lives.
    for (std::size_t i = 1; i < message.size(); ++i) texts.push_back(message[i].c_str());
    fpopmsg_list(message[0].c_str(), texts);
  }
  if (!committed) tell_rolled_back(run, why.c_str());
  return committed;
}

void pick_roll_back_to_ask(pick_run& run) {
  run.status = dbi_unlock(run.ophead_handle, 0);
  if (!run.in_transaction) return;
  run.in_transaction = false;
  dbi_abortx();
}

void pick_tell(pick_run& run, const char* message_key, const char* text1, const char* text2) {
  std::vector<std::string> message{message_key};
  for (const char* text : {text1, text2})
    if (text) message.emplace_back(text);
  if (run.in_transaction) {
    run.messages_kept.push_back(std::move(message));
    return;
  }
  std::vector<const char*> texts;
  for (std::size_t i = 1; i < message.size(); ++i) texts.push_back(message[i].c_str());
  fpopmsg_list(message_key, texts);
}

// The caller carries on after a failed write; the mark takes effect when pick_commit gets a
// failing result and reports the roll-back.
int pick_written(int status, const char* what) {
  if (status < 0) dbi_failx(what);
  return status;
}

int pick_read_refused(int status, const char* table) {
  // A missing row is an ordinary answer, so the status goes back unmarked for the caller to
  // handle.
  if (status < 0 && !dbstatus::no_row(status) && status != dbstatus::locked)
    dbi_failx((std::string(table) + " could not be read: " + status_name(status)).c_str());
  return status;
}
