// The history rows of installed components and the decision to write them.
#include "src/contracts/installed/component_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/installed/date_fields.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Locks, writes and deletions in this code go through instance 2, and the searches read through 3.
// The register lock taken in component_history_decision is held on instance 2 until
// WriteComponentHistory or a refusal releases it.
constexpr int component_history_write_instance = 2;
constexpr const char* date_form = "effective_date";

// The day of a history key (characters 21 to 26).
int history_day(const rbcomph_rec& row) { return std::atoi(std::string(row.key + 20, 6).c_str()); }
// A history key has 32 characters: system 10, component 10, day 6 and sequence 6. Characters 27 to
// 32 reading "000002" give 2.
double history_sequence(const rbcomph_rec& row) { return std::atof(std::string(row.key + 26, 6).c_str()); }

// The component's latest history row (the highest key); false when none.
bool latest_history(const char* system, const char* component, rbcomph_rec* row) {
  int first = 1;
  if (!ComponentHistoryBack(3, system, component, row, &first)) return false;
  return true;
}

// Locks the register row of model and serial, writing it first when it is
// missing; false when another user holds it or the context was lost.
bool lock_register(contract_maint_ctx* context, const rbincom_rec& row) {
  const std::string key = ModelSerialKey(row.model_number, row.serial_number);
  // A missing register row takes two passes: the first writes it, the second locks it. The loop
  // ends with the lock, with an error other than missing, with a failed write or with a lost
  // context.
  for (;;) {
    rbmodsr_rec entry{};
    if (FileLockRow(rbmodsr_file, component_history_write_instance, key.c_str(), &entry, nullptr, lockwait::ask, 0)) return true;
    if (*Geterrcode() != dbstatus::missing) return false;
    std::snprintf(entry.key, sizeof entry.key, "%s", key.c_str());
    // A duplicate means that someone else wrote the same row in between. That is as good as having
    // written it, and the next pass tries to lock it.
    if (!FileWrite(rbmodsr_file, component_history_write_instance, &entry, 0) && *Geterrcode() != dbstatus::duplicate) {
      fpopmsg("register_not_written", key.c_str(), 0);
      return false;
    }
    RBContractMaintLock('U', context, -1);
    RBContractMaintLock('L', context, -1);
    if (context->lost) return false;
  }
}

// The system and component of another component that carries the model and
// serial and is not retired ("R"); false when there is none.
bool serial_carried_elsewhere(const rbincom_rec& row, rbincom_rec* other) {
  int first = 1;
  bool found = false;
  while (ComponentBySerial(3, nullptr, ModelSerialKey(row.model_number, row.serial_number), other, &first)) {
    // A stored component finds its own row by its serial, and that must not count as a clash. The
    // 20 characters compared are system and component.
    if (std::strncmp(other->key, SystemComponentKey(row.key, row.key + 10), 20) == 0) continue;
    if (other->component_status[0] == 'R') continue;
    found = true;
    first = 1;
    break;
  }
  return found;
}

// The effective date of the change on form "effective_date", today offered,
// never before the earliest day; 0 when abandoned.
int ask_effective_date(int earliest) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  static char date[9];
  std::snprintf(date, sizeof date, "%s", Getsysdate());
  openform(date_form);
  useform(date_form);
  int day = 0;
  // A blank date is refused and asked again, so the 0 returned after F1 cannot be mistaken for a
  // date.
  for (;;) {
    usekey(date_form, 0);
    usekey(date_form, fkey::abandon, fmsg("f1_abandon", 0), fkey::accept, fmsg("f9_accept", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "effective_date", 0, date, "D8", 0, 0);
    if (newget(1, 1, 1) == fkey::abandon) break;
    const int typed = TextToDay(date);
    if (!typed) {
      fpopmsg("effective_date_blank", 0);
      continue;
    }
    // The earliest day itself is allowed. If the latest history row starts on day 45000, then
    // 44999 is refused and 45000 accepted; WriteComponentHistory tells the two rows of that day
    // apart by sequence.
    if (typed < earliest) {
      char shown[9];
      DayToText(earliest, shown);
      fpopmsg("effective_previous", shown, 0);
      continue;
    }
    day = typed;
    break;
  }
  usekey(date_form, 0);
  setkeys(0);
  closform(date_form);
  return day;
}

}  // namespace

// This has to run before the form edits the row, since the later comparisons need the values as
// they were. It also clears the flags and the effective date of an earlier change.
void ComponentChangeStart(const rbincom_rec* row, component_change* change) {
  *change = component_change{};
  std::snprintf(change->old_model, sizeof change->old_model, "%s", row->model_number);
  std::snprintf(change->old_serial, sizeof change->old_serial, "%s", row->serial_number);
  std::snprintf(change->old_status, sizeof change->old_status, "%s", row->component_status);
  std::snprintf(change->old_asset, sizeof change->old_asset, "%s", row->asset_no);
}

// The result is 0 when no history is needed, 1 when it must be written and -1 when the save must
// stop. After 1 with a serial the register row stays locked, so the caller has to go on to
// WriteComponentHistory, which releases it.
int component_history_decision(contract_maint_ctx* context, const rbincom_rec* row, component_change* change,
                               int is_new) {
  change->new_serial_blank = blank(row->serial_number);
  if (!is_new) {
    change->old_serial_blank = blank(change->old_serial);
    const bool same_identity = fit_text(change->old_model, 10) == fit_text(row->model_number, 10) &&
                               fit_text(change->old_serial, 20) == fit_text(row->serial_number, 20);
    // Without a serial before and after, a change of model is no change of identity. Model A to B
    // with both serials blank gives false, while serial "77" to blank gives true.
    change->identity_changed = !((change->old_serial_blank && change->new_serial_blank) || same_identity);
    change->status_changed = change->old_status[0] != row->component_status[0];
    if (!change->identity_changed && !change->status_changed) return 0;
  } else if (change->new_serial_blank) {
    return 0;
  }
  if (!change->new_serial_blank) {
    // The lock comes before the search, so two users entering the same model and serial cannot
    // both find it free.
    if (!lock_register(context, *row)) return -1;
    rbincom_rec other{};
    if (serial_carried_elsewhere(*row, &other)) {
      FileUnlock(rbmodsr_file, component_history_write_instance);
      const std::string system = fit_text(other.key, 10), component = fit_text(other.key + 10, 10);
      fpopmsg("serial_installed", system.c_str(), component.c_str(), 0);
      return -1;
    }
  }
  // A new component with an installation date starts its history on that day without a question.
  // Without one the operator is asked, as for a change.
  if (is_new && row->date_installed > 0) {
    change->effective_date = row->date_installed;
    return 1;
  }
  rbcomph_rec latest{};
  // Without earlier history the earliest day is 0, which leaves the date free.
  const int earliest = latest_history(row->key, row->key + 10, &latest) ? history_day(latest) : 0;
  change->effective_date = ask_effective_date(earliest);
  if (!change->effective_date) {
    FileUnlock(rbmodsr_file, component_history_write_instance);
    return -1;
  }
  return 1;
}

int WriteComponentHistory(const rbincom_rec* row, const component_change* change, int is_new) {
  const std::string system = fit_text(row->key, 10), component = fit_text(row->key + 10, 10);
  rbcomph_rec latest{};
  const bool has_latest = latest_history(system.c_str(), component.c_str(), &latest);
  const bool changed = change->identity_changed || change->status_changed;
  int written = 1;
  // The open row is closed just for an existing component that had a serial. The row found by the
  // search is read again through instance 2, which then rewrites it.
  if (!is_new && !change->old_serial_blank && changed && has_latest) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", std::string(latest.key, 32).c_str());
    rbcomph_rec current{};
    written = FileRead(rbcomph_file, component_history_write_instance, "D", 1, key, 1, &current, 0) != 0;
    if (written) {
      // The old row ends on the same day the next one starts.
      current.effective_to = change->effective_date;
      written = FileRewrite(rbcomph_file, component_history_write_instance, &current);
    }
  }
  // A component that lost its serial gets its old row closed and no new one. A change of status
  // alone does add a row, with the same model and serial.
  if (written && !change->new_serial_blank && (is_new || changed)) {
    // The sequence goes on within a day and starts at 1 on another. If the latest row is day 45000
    // with sequence 2, a change on 45000 gets 3 and one on 45010 gets 1.
    double sequence = has_latest && history_day(latest) == change->effective_date ? history_sequence(latest) + 1 : 1;
    rbcomph_rec next{};
    std::snprintf(next.model_serial, sizeof next.model_serial, "%-10.10s%-20.20s", row->model_number,
                  row->serial_number);
    std::snprintf(next.component_status, sizeof next.component_status, "%s", row->component_status);
    next.date_installed = row->date_installed;
    next.effective_to = 0;
    for (;; sequence += 1) {
      std::snprintf(next.key, sizeof next.key, "%s",
                    ComponentHistoryKey(system.c_str(), component.c_str(), change->effective_date, sequence));
      written = FileWrite(rbcomph_file, component_history_write_instance, &next, 0);
      // A duplicate key moves on to the next sequence until one is free. The limit is the largest
      // number the six key characters hold.
      if (written || *Geterrcode() != dbstatus::duplicate || sequence >= 999999) break;
    }
  }
  FileUnlock(rbmodsr_file, component_history_write_instance);
  return written;
}

int component_history_delete(const char* system, const char* component) {
  rbcomph_rec row{};
  int first = 1;
  std::vector<std::string> keys;
  while (ComponentHistoryNext(3, system, component, &row, &first)) keys.emplace_back(row.key, 32);
  // The keys are collected before the first deletion, so the search does not run over rows that
  // are being removed. A failure returns 0 with the earlier rows already deleted; no rows at all
  // count as success.
  for (const std::string& key : keys) {
    char text[121];
    std::snprintf(text, sizeof text, "%s", key.c_str());
    if (!FileRead(rbcomph_file, component_history_write_instance, "D", 1, text, 1, &row, 0) ||
        !FileDelete(rbcomph_file, component_history_write_instance))
      return 0;
  }
  return 1;
}

int component_history_move(const char* system, const char* old_component, const char* new_component) {
  rbcomph_rec row{};
  int first = 1;
  std::vector<rbcomph_rec> rows;
  while (ComponentHistoryNext(3, system, old_component, &row, &first)) rows.push_back(row);
  for (rbcomph_rec moved : rows) {
    char old_key[121];
    // The old key is saved before the component inside it is overwritten, as it is needed to find
    // the row to delete.
    std::snprintf(old_key, sizeof old_key, "%s", std::string(moved.key, 32).c_str());
    // Exactly 10 characters are replaced, so system, day and sequence keep their places and the
    // history keeps its order. A row already stored under the new key makes the write fail and
    // ends the move with 0.
    std::memcpy(moved.key + 10, fit_text(new_component, 10).c_str(), 10);
    if (!FileWrite(rbcomph_file, component_history_write_instance, &moved, 0)) return 0;
    rbcomph_rec old_row{};
    if (!FileRead(rbcomph_file, component_history_write_instance, "D", 1, old_key, 1, &old_row, 0) ||
        !FileDelete(rbcomph_file, component_history_write_instance))
      return 0;
  }
  return 1;
}
