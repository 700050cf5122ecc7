// The transport-planning export program: its start, the choice of a batch
// and the actions on it.
#include "src/release/planning_export/dps_export.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/release/planning_export/batch_build.h"
#include "src/release/planning_export/batch_browse.h"
#include "src/release/planning_export/batch_maintenance.h"
#include "src/release/planning_export/batch_orders.h"
#include "src/release/planning_export/batch_texts.h"
#include "src/release/planning_export/export_file.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/planning_export/planning_screens.h"

namespace {

constexpr const char* dps_export_program_version = "7.14.2.0";
constexpr const char* kMain = "main";
constexpr int batch_width = 8;

// Statuses under which a batch may be deleted without looking at its rows; delete_chosen and
// batch_actions both ask this, so a status added here opens deletion in both places.
bool dps_export_status_open(char status) { return status == ' ' || status == '\0' || status == planning_status::not_in_batch; }

// 1 when a batch has the number, 0 when none has, -1 when it cannot be
// read (another number is then no safer a guess).
int batch_on_file(const char* number) {
  // The key is filled with blanks to eight characters, so a shorter number such as "123" is looked
  // up as "123" and five blanks.
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  if (FileFindKey(tpexpb_file, 1, "D", 1, key)) return 1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

// A batch read that failed other than for want of the row: told as such.
void tell_unfound(const char* number, bool locked_too) {
  // The error code belongs to the read that just failed, so it is taken before anything else is
  // called. Callers that read with a lock pass locked_too as true; print_chosen reads without one
  // and passes false.
  const int status = *Geterrcode();
  if (locked_too && status == dbstatus::locked)
    fpopmsg("could_not_lock_batch", number, 0);
  else if (dbstatus::no_row(status))
    fpopmsg("batch_does_not_exist", number, 0);
  else
    fpopmsg("batch_read_error", number, 0);
}

// The confirmation of deleting a batch whose rows are all withdrawn.
bool all_withdrawn_confirmed() {
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("all_deleted", 0), "", join_msgs("f9_confirm", "f1_abandon"), nullptr) == fkey::accept;
}

// F5 on the number: the batch deleted when it may be.
void delete_chosen(char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  tpexpb_rec batch{};
  if (!FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0)) {
    tell_unfound(number, true);
    return;
  }
  bool allowed = true;
  // An open batch skips the row check. Otherwise state 0 refuses the deletion, state 1 asks an
  // extra question because all rows are withdrawn, and other states go straight to the common
  // confirmation.
  if (!dps_export_status_open(batch.status[0])) {
    const int state = batch_detail_state(batch.batch);
    if (state == 0) {
      fpopmsg("not_unplanned_no_delete", number, 0);
      allowed = false;
    } else if (state == 1) {
      allowed = all_withdrawn_confirmed();
    }
  }
  if (allowed) allowed = confirm("erase_batch", fkey::f5) != 0;
  // The lock is given up before the early return, so a refused deletion leaves no row held while
  // the operator goes on at the number field.
  FileUnlock(tpexpb_file, 2);
  if (!allowed) return;
  delete_planning_batch(batch.batch);
  // The caller's field is emptied because the number no longer names a batch to offer again.
  number[0] = '\0';
}

// F10 on the number: every batch, or the one named.
void print_chosen(const char* number) {
  if (blank_text(number, batch_width)) {
    list_planning_batches();
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  tpexpb_rec batch{};
  if (!FileRead(tpexpb_file, 1, "D", 1, key, 0, &batch, 0)) {
    tell_unfound(number, false);
    return;
  }
  print_planning_batch(batch, nullptr);
}

// Only the record in memory is prepared here. Nothing is written or locked, so a new batch has no
// row on file until it is built.
void new_batch_row(const char* number, tpexpb_rec* batch) {
  *batch = tpexpb_rec{};
  std::snprintf(batch->batch, sizeof batch->batch, "%-8.8s", number);
}

// F9 on the number. 1 when the batch is taken (existing and locked, or new).
int take_batch(const char* number, tpexpb_rec* batch, int* is_new) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", number);
  // Reads with a lock that stays held when 1 is returned for an existing batch; batch_actions
  // later releases it.
  if (FileRead(tpexpb_file, 2, "D", 1, key, 1, batch, 0)) {
    // A batch already in this status is not amended. Its lock has to go here, since the caller
    // carries on asking for another number and would not release it.
    if (batch->status[0] == planning_status::in_batch) {
      fpopmsg("inprogress_no_update", number, 0);
      FileUnlock(tpexpb_file, 2);
      return 0;
    }
    *is_new = 0;
    return 1;
  }
  const int status = *Geterrcode();
  if (status == dbstatus::locked) {
    fpopmsg("could_not_lock_batch", number, 0);
    return 0;
  }
  // Only a missing row or the end of the file means that the number is free. Any other error must
  // not fall through, or an existing batch that could not be read would be treated as new.
  if (status != dbstatus::missing && status != dbstatus::end_of_file) {
    fpopmsg("batch_read_error", number, 0);
    return 0;
  }
  new_batch_row(number, batch);
  *is_new = -1;
  return 1;
}

// Captions and keys are extended in pairs, so what the legend shows and what the keyboard accepts
// stay the same. A new action needs an entry in both lists under the same condition.
void action_legend(const tpexpb_rec& batch, bool deletable, std::vector<int>& keys) {
  std::vector<const char*> captions = {"f1_abandon", "f8_amend_batch", "f10"};
  keys = {fkey::abandon, fkey::f8, fkey::f10};
  if (deletable) {
    captions.push_back("5");
    keys.push_back(fkey::f5);
  }
  if (batch.status[0] != planning_status::planned) {
    captions.push_back("f9_create_csv");
    keys.push_back(fkey::accept);
  }
  fkeys(join_msgs_list(captions), 0);
}

}  // namespace

bool check_last_batch_key() {
  const char* value = SysKeyValue("OPTPLLASTB", "10");
  if (!value || blank_text(value, batch_width)) return false;
  double number = 0;
  // The length has to be exactly eight: "00000042" passes, while "42" is refused although it is a
  // number.
  return std::strlen(value) == batch_width && numchk(value, &number, 0) == 0 && number >= 0;
}

// Each pass advances the stored series and tests the number against the batches on file. The first
// taken number is remembered; meeting it again means that the series has gone round without
// finding a free one.
int next_batch_number(char* number) {
  std::string first;
  for (;;) {
    char advanced[kSeriesMaxWidth + 1];
    if (!NextSeqKey("OPTPLLASTB", advanced, batch_width)) return 0;
    double value = 0;
    numchk(advanced, &value, 0);
    // Zeros fill the number to full width, so 42 becomes "00000042", the form in which batches are
    // keyed.
    std::snprintf(number, batch_width + 1, "%0*.0f", batch_width, value);
    const int on_file = batch_on_file(number);
    // An unreadable batch ends the search at once, because its number can be called neither free
    // nor taken.
    if (on_file < 0) {
      fpopmsg("batch_read_error", number, 0);
      return 1;
    }
    if (!on_file) return -1;
    if (first.empty())
      first = number;
    else if (first == number)
      return 0;
  }
}

int batch_select_screen(tpexpb_rec* batch, int* is_new) {
  char number[batch_width + 1] = "";
  for (;;) {
    fkeys(fmsg("list_12569a", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f5, 1, fkey::f6, 1, fkey::accept, 1, fkey::f10, 1, 0);
    getfield(kMain, 1, 1, "batch_number", number, "S8", 0);
    int pressed = *Getfnkey();
    // Accepting an empty field becomes a lookup, so take_batch is not called with a blank key from
    // here.
    if (pressed == fkey::accept && blank_text(number, batch_width)) pressed = fkey::lookup;
    switch (pressed) {
      case fkey::abandon:
        return 0;
      case fkey::lookup:
        // Leaving the browse without a choice returns to the number field; a chosen batch takes
        // the same route as a typed one, including the lock and status checks.
        if (!batch_browse(number)) break;
        if (take_batch(number, batch, is_new)) return 1;
        break;
      case fkey::f6: {
        const int numbered = next_batch_number(number);
        // A series that cannot be advanced ends the selection, and with it the loop in dps_export.
        // A read error only clears the number and lets the operator try again.
        if (numbered == 0) {
          fpopmsg("optpllastb_not_advanced", 0);
          return 0;
        }
        if (numbered > 0) {
          number[0] = '\0';
          break;
        }
        putfield(kMain, "batch_number", number, 0);
        new_batch_row(number, batch);
        *is_new = -1;
        return 1;
      }
      case fkey::accept:
        if (take_batch(number, batch, is_new)) return 1;
        break;
      case fkey::f5:
        delete_chosen(number);
        break;
      case fkey::f10:
        print_chosen(number);
        break;
      default:
        break;
    }
  }
}

int batch_actions(tpexpb_rec& batch) {
  for (;;) {
    putfield(kMain, "batch_number", std::string(batch.batch, strnlen(batch.batch, 8)).c_str(), 0);
    show_batch_plan_fields(kMain, batch);
    // State and status are evaluated on every pass, so the keys offered follow the batch as it
    // stands after the last action.
    const int state = batch_detail_state(batch.batch);
    const bool deletable = state != 0 || dps_export_status_open(batch.status[0]);
    std::vector<int> keys;
    action_legend(batch, deletable, keys);
    // The zero closes the key list, as it does in the other key calls, and must come after the
    // last key.
    keys.push_back(0);
    allowkey_list(keys);
    getkey(1);
    switch (*Getgotkey()) {
      case fkey::abandon:
        FileUnlock(tpexpb_file, 2);
        return -1;
      case fkey::f5:
        // With all rows withdrawn both questions must be answered yes. Declining either one
        // returns to the actions with the batch still locked.
        if ((state == 1 && !all_withdrawn_confirmed()) || !confirm("erase_batch", fkey::f5)) continue;
        FileUnlock(tpexpb_file, 2);
        delete_planning_batch(batch.batch);
        return -1;
      case fkey::f8:
        batch_orders_browse(batch);
        FileUnlock(tpexpb_file, 2);
        return -1;
      case fkey::accept: {
        std::string path;
        FILE* stream = nullptr;
        if (export_file_screen(batch, &path, &stream)) export_planning_batch(batch, stream, path);
        // Needed when the file screen is abandoned or the export fails early, since the export
        // releases the batch itself only after rewriting it.
        FileUnlock(tpexpb_file, 2);
        return -1;
      }
      case fkey::f10:
        print_planning_batch(batch, nullptr);
        continue;
      default:
        continue;
    }
  }
}

// Both start checks must pass before the form opens. After that the loop alternates between
// choosing a batch and acting on it until the selection returns 0.
void dps_export() {
  setapp("op", "dps_export", 10);
  blkscn();
  header(dps_export_program_version, Get_wdname(), "", "");
  if (!UsingDA0746And0820()) {
    fpopmsg("projs_not_installed", "DA0746", "DA0820", 0);
    finish(exit_status::failed);
  }
  if (!check_last_batch_key()) {
    fpopmsg("optpllastb_invalid", 0);
    finish(exit_status::failed);
  }
  openform(kMain);
  tpexpb_rec batch{};
  int is_new = 0;
  while (batch_select_screen(&batch, &is_new)) {
    if (!is_new) {
      batch_actions(batch);
    } else {
      tplan_selection selection{};
      if (batch_selection_screen(batch, &selection, true)) {
        build_planning_batch(batch, selection, true);
        char key[121];
        std::snprintf(key, sizeof key, "%-8.8s", batch.batch);
        // A new batch was never locked. Reading it back after the build gives batch_actions the
        // stored row and the lock it relies on; if the read fails, the operator returns to the
        // selection.
        if (FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0)) batch_actions(batch);
      }
    }
    // The export screen uses this same form, so its file name and path are cleared before the next
    // batch is chosen.
    putfield(kMain, "filename", "", "filepath", "", 0);
  }
  finish(0);
}
