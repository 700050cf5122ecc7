// The walk through an enquiry's windows and the keys of its displays.
#include "src/audit/enquiries/enquiry_dialogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/enquiries/enquiry_choosers.h"
#include "src/audit/enquiries/enquiry_load.h"
#include "src/audit/enquiries/enquiry_paint.h"
#include "src/audit/enquiries/enquiry_reading.h"
#include "src/audit/enquiries/enquiry_selections.h"
#include "src/audit/enquiries/enquiry_walk.h"
#include "src/audit/enquiries/linked_enquiries.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/screens/row_history.h"
#include "src/common/general_text.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {

// Runs the operator's dialogue with a loaded enquiry, going back and forth through its sequenced
// windows. WalkWindows takes each window through its selection form, its first page of rows and
// its display, and the direction in the shared WalkState, 'N' or 'P', decides where it goes next.
// That state also holds the sequence of the window with the focus, which can be an earlier one
// than the window the walk stands on. The display keys act on the focused window, while going on
// and back moves the walk. Accepting a row sets the direction to 'P', so the walk unwinds through
// the earlier windows.
constexpr int kMostKeys = 12;
constexpr int kReturnDecimals = 9;

bool StartDisplay(const EnquiryCall& call, EnquiryWindow& w, EnquiryContext& context, WalkState& state) {
  FetchFirstPage(call, w, true, w.start_positioned ? 'Z' : 'F', state.reads, context);
  // An empty result turns the walk back only for a window with a start position and a caller that
  // wants the message; otherwise the empty window is shown like any other.
  if (w.start_positioned && w.last_line < 0 && !call.quiet_if_empty) {
    RemoveWaitPopup(state.reads);
    fpopmsg("no_records", 0);
    state.direction = 'P';
    return false;
  }
  // A window without a display form still has its rows fetched, but nothing is opened and the
  // focus stays where it was.
  if (!DisplayFormOf(w).empty()) {
    w.current_display_form = DisplayFormOf(w);
    openform(w.current_display_form.c_str());
    ShowPage(w, state.active);
    const bool other_active = state.active != 0 && state.active != w.sequence;
    // The focus stays with another window unless this one asks for it with 'Y'. With window 1
    // focused and window 2 opening without 'Y', 2 is marked inactive and 1 keeps the keys.
    if ((other_active && w.definition.take_focus[0] != 'Y') || !CanTakeFocus(w)) {
      MarkWindow(w, 'M', 'I');
    } else {
      // The old window is found through state.active, so it must be marked before that is
      // overwritten.
      if (other_active) MarkWindow(WindowBySequence(context, state.active), 'M', 'I');
      state.active = w.sequence;
      MarkWindow(w, 'M', 'A');
    }
  }
  return true;
}

// Sub-forms are named by the main form and one digit, and the current one is read back from that
// last digit, so this works for at most nine. With two sub-forms, right goes from the main form to
// 1, 2 and back to the main form; left from the main form goes to 2.
void SwitchSubForm(EnquiryWindow& w, int key) {
  int current = 0;
  const std::string main_form = DisplayFormOf(w);
  if (w.current_display_form.size() > main_form.size())
    current = w.current_display_form.back() - '0';
  int next = key == fkey::right ? (current >= w.sub_forms ? 0 : current + 1)
                                : (current == 0 ? w.sub_forms : current - 1);
  // Closes under the old name, so it has to come before the name is replaced.
  closform(w.current_display_form.c_str());
  w.current_display_form = next == 0 ? main_form : main_form + std::to_string(next);
  openform(w.current_display_form.c_str());
  ShowPage(w, -1);
  MarkWindow(w, 'M', 'A');
}

void CallEnquiryFromWindow(const std::string& target, EnquiryWindow& w, EnquiryContext& context) {
  char name[kEnquiryNameWidth + 1] = {};
  std::snprintf(name, sizeof name, "%s", target.c_str());
  const std::string table = field_text(w.definition.table_name, sizeof w.definition.table_name);
  // With no fixed target the operator chooses among enquiries related to this window's table, the
  // running one left out. Giving up returns before any marking, so the window stays active.
  if (target.empty() &&
      !ChooseEnquiry(name, fmsg("browse_enquiry_calls", 0), table.c_str(), false, context.enquiry_name.c_str()))
    return;
  // The window is marked inactive while the called enquiry has the keyboard and active again
  // afterwards, whatever that enquiry returned.
  MarkWindow(w, 'M', 'I');
  EnquiryCall call;
  call.enquiry = name;
  call.caller_table = table.c_str();
  call.caller_row = CurrentRow(w);
  call.run_mode = 'E';
  call.lock_header = 1;
  call.wait_message = 1;
  RunEnquiry(call);
  MarkWindow(w, 'M', 'A');
}

void CalledWindowKeyLoop(EnquiryWindow& called, const EnquiryCall& call, EnquiryContext& context, int& reads) {
  for (;;) {
    std::vector<int> keys{fkey::abandon};
    std::vector<const char*> captions{"1"};
    // Paging and sub-form keys are offered only when there are rows; an empty called window can
    // only be left.
    if (called.last_line >= 0) {
      keys.insert(keys.end(), {fkey::f3, fkey::f6, fkey::f7});
      captions.push_back("f3_f6_f7_a");
      if (called.sub_forms) keys.insert(keys.end(), {fkey::left, fkey::right}), captions.push_back("left_right");
    }
    fkeys(join_msgs_list(captions), 0);
    allowkey_list(keys);
    WRecordSourceLocation("GETKEY", kWalkSource, kCalledWaitLine);
    const int key = getkey(1);
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7)
      PageWindow(called, call, -1, 0, key, reads, context);
    else if (key == fkey::left || key == fkey::right)
      SwitchSubForm(called, key);
    else
      return;
  }
}

void ShowCalledWindow(const std::string& target, EnquiryWindow& w, const EnquiryCall& call, EnquiryContext& context,
                      int& reads) {
  char name[kEnquiryNameWidth + 1] = {};
  std::snprintf(name, sizeof name, "%s", target.c_str());
  // The limit is the calling window's own sequence, so the choice holds only windows whose
  // selections refer to nothing later in the walk.
  if (target.empty() && !ChooseWindow(name, fmsg("browse_window_calls", 0), context.enquiry_name.c_str(), 'D',
                                      w.sequence, nullptr, &context))
    return;
  EnquiryWindow* called = FindWindow(context, name);
  // A fixed target that is not in the enquiry makes the key do nothing.
  if (!called) return;
  FetchFirstPage(call, *called, true, 'F', reads, context);
  MarkWindow(w, 'M', 'I');
  called->current_display_form = DisplayFormOf(*called);
  openform(called->current_display_form.c_str());
  ShowPage(*called, -1);
  MarkWindow(*called, 'M', 'A');
  // state.active is not touched for a called window, so after the loop the keys belong to the
  // calling window again.
  CalledWindowKeyLoop(*called, call, context, reads);
  // Left and right may have switched to a sub-form, so the form to close is the current one and
  // not the main form.
  closform(called->current_display_form.c_str());
  MarkWindow(w, 'M', 'A');
}

// One key of the display loop; false when the loop ends.
bool DisplayKeyPass(EnquiryWindow& on, int last_sequence, const EnquiryCall& call, EnquiryContext& context,
                    WalkState& state) {
  // "on" is the window the walk stands on, "active" the one with the focus; it is null when no
  // window has the focus.
  EnquiryWindow* active = state.active ? FindWindowBySequence(context, state.active) : nullptr;
  const bool rows = active && active->last_line >= 0;
  // The accept key has two meanings: with rows in a focused window that has a start position it
  // accepts the row, otherwise it goes on to the next window.
  const bool accepts = rows && active->start_positioned;
  std::vector<int> keys{fkey::abandon};
  std::vector<const char*> first{"1"}, second, third;
  // Filled by TableAuditable when the history key is offered and used again when that key is
  // pressed.
  int file = -1;
  if (rows) {
    keys.insert(keys.end(), {fkey::f3, fkey::f6, fkey::f7, fkey::up, fkey::down});
    first.push_back("f3_f6_f7_a");
    if (active->sub_forms) keys.insert(keys.end(), {fkey::left, fkey::right});
    second.push_back(active->sub_forms ? "up_down_left_right" : "up_down");
    if (accepts) keys.push_back(fkey::accept), first.push_back("f9_accept");
    if (AuditOn() && TableAuditable(active->table->table_name.c_str(), &file, 0))
      keys.push_back(fkey::f11), third.push_back("f11_row_history");
    keys.push_back(fkey::f12), third.push_back("f12_all_columns");
  }
  // The wrapped search can come back to the focused window itself. With windows 1 to 3 and only 1
  // able to take the focus, it returns 1 and the key is not offered.
  if (active && NextFocusWindow(context, active->sequence, 'N', on.sequence, true) != active->sequence &&
      NextFocusWindow(context, active->sequence, 'N', on.sequence, true) != 0)
    keys.push_back(fkey::f4), second.push_back("f4_switch_paging");
  // The window's own F8 kind goes before the general join of linked enquiries; both use the same
  // key.
  const bool f8_kind = active && active->definition.f8_kind[0] != ' ' && active->definition.f8_kind[0] != '\0';
  if (f8_kind)
    keys.push_back(fkey::f8), second.push_back(active->names.detail_key.c_str());
  else if (rows && context.attributes.join_enquiries)
    keys.push_back(fkey::f8), second.push_back("f8_join");
  // Not offered on the last window, nor while the accept key already accepts a row.
  const bool goes_on = !accepts && on.sequence < last_sequence;
  if (goes_on) keys.push_back(fkey::accept), first.push_back(on.names.accept_key.c_str());
  // The fullest case is abandon, five row keys, two sub-form keys, one accept key, F11, F12, F4
  // and F8, which makes exactly 13, so nothing is cut now. A further key would push out the last
  // ones added while their captions stayed.
  if (keys.size() > kMostKeys + 1) keys.resize(kMostKeys + 1);
  const std::string line1 = join_msgs_list(first);
  const std::string line2 = second.empty() ? "" : join_msgs_list(second);
  const std::string line3 = third.empty() ? "" : join_msgs_list(third);
  // The third line gets captions only when there are rows, and then the second line has at least
  // the up and down caption, so no empty line is shown between.
  if (!line3.empty())
    fkeys(line1.c_str(), line2.c_str(), line3.c_str(), 0);
  else if (!line2.empty())
    fkeys(line1.c_str(), line2.c_str(), 0);
  else
    fkeys(line1.c_str(), 0);
  RemoveWaitPopup(state.reads);
  if (active) useform(active->current_display_form.c_str());
  allowkey_list(keys);
  WRecordSourceLocation("GETKEY", kWalkSource, kDisplayWaitLine);
  const int key = getkey(1);
  // The cases use active without a null check because their keys were allowed only with a focused
  // window. Only abandon and going on can arrive without one, so a new key must keep to this.
  switch (key) {
    case fkey::abandon:
      state.direction = 'P';
      return false;
    case fkey::f3: case fkey::f6: case fkey::f7:
      PageWindow(*active, call, active->sequence, on.sequence, key, state.reads, context);
      return true;
    case fkey::f4: {
      // Cannot be 0 or the same window here, as F4 was allowed only after the same search found
      // another one.
      const int next = NextFocusWindow(context, active->sequence, 'N', on.sequence, true);
      MarkWindow(*active, 'M', 'I');
      state.active = next;
      MarkWindow(WindowBySequence(context, next), 'M', 'A');
      return true;
    }
    case fkey::f8: {
      // An empty target lets the operator choose; kind 'E' calls an enquiry, 'W' shows a window,
      // and any other kind, blank included, opens the linked enquiries.
      const std::string target = field_text(active->definition.f8_target, sizeof active->definition.f8_target);
      if (active->definition.f8_kind[0] == 'E') {
        CallEnquiryFromWindow(target, *active, context);
      } else if (active->definition.f8_kind[0] == 'W') {
        ShowCalledWindow(target, *active, call, context, state.reads);
      } else {
        MarkWindow(*active, 'M', 'I');
        LinkedEnquiries(active->table->table, CurrentRow(*active), "", 0, "", nullptr, "");
        MarkWindow(*active, 'M', 'A');
      }
      return true;
    }
    case fkey::accept:
      if (accepts) {
        // The caller's buffer must hold a whole record of this window's table.
        if (call.row_out)
          std::memcpy(call.row_out, CurrentRow(*active), static_cast<std::size_t>(active->table->table->record_length));
        ReturnValue(call.value1_out, call.return_column1, *active);
        ReturnValue(call.value2_out, call.column2, *active);
        state.accepted = true;
        state.direction = 'P';
      } else {
        state.direction = 'N';
      }
      return false;
    case fkey::f11: {
      MarkWindow(*active, 'M', 'I');
      int offset = 0, length = 0;
      PrimaryKeyProperties(active->table->table, &offset, &length, nullptr);
      const char* row = CurrentRow(*active);
      // The key text ends at the first null byte or at the key length, as a full key has no
      // terminator.
      const std::string key_text(row + offset, strnlen(row + offset, static_cast<std::size_t>(length)));
      RowHistory(active->table->table, file, key_text.c_str(), 1, "N", 0, "");
      MarkWindow(*active, 'M', 'A');
      return true;
    }
    case fkey::f12:
      MarkWindow(*active, 'M', 'I');
      RowAuditEnquiry(active->table->table, CurrentRow(*active), 1, "Y", "", 0, "");
      MarkWindow(*active, 'M', 'A');
      return true;
    case fkey::left: case fkey::right:
      SwitchSubForm(*active, key);
      return true;
    case fkey::up: case fkey::down: {
      // The old line's highlight must be painted away before current_line moves, since the
      // position is taken from it.
      PaintCell(*active, CurrentRow(*active), active->array_column_index, active->current_line, ' ');
      const int lines = active->last_line + 1;
      active->current_line = (active->current_line + (key == fkey::down ? 1 : lines - 1)) % lines;
      HighlightCurrent(*active, 'A');
      // Windows whose rows depend on the line just left must follow the new one.
      RefreshDependents(*active, on.sequence, call, state.reads, context);
      return true;
    }
    default:
      return true;
  }
}

void DisplayStep(EnquiryWindow& w, const EnquiryCall& call, int last_sequence, EnquiryContext& context,
                 WalkState& state) {
  const bool forward = state.direction == 'N';
  // Each window says for each direction whether the walk stops at it; the last one stops in both.
  const bool waits = (forward && w.definition.display_going_forward[0] == 'Y') ||
                     (!forward && w.definition.display_going_back[0] == 'Y') || w.sequence == last_sequence;
  // After a row is accepted no display waits again, so the walk goes back without further keys.
  if (!state.accepted && waits) {
    if (state.selection_shown && state.saved) {
      MarkWindow(*state.saved, 'S', 'I');
      state.selection_shown = false;
    }
    if (state.active) MarkWindow(WindowBySequence(context, state.active), 'M', 'A');
    // Each pass handles one key and works out the allowed keys anew, because paging or a change of
    // focus can alter them.
    while (DisplayKeyPass(w, last_sequence, call, context, state)) {
    }
  }
  // The direction is read again, as a key may have changed it. Going on leaves the form open, so
  // it is still there when the walk comes back.
  if (state.direction != 'P') return;
  if (state.active == w.sequence) {
    // The window being left hands the focus to the nearest earlier window that can take it,
    // without wrapping; 0 leaves no window focused.
    state.active = NextFocusWindow(context, w.sequence, 'P', w.sequence, false);
    MarkWindow(w, 'M', 'I');
  }
  const std::string array_field = w.display_stem + field_text(w.definition.array_column, kEnquiryNameWidth + 1);
  LeaveForm(w.current_display_form, array_field, w.definition.display_leave_back[0], 'P', w, &state, nullptr, false);
}

}  // namespace

bool CanTakeFocus(const EnquiryWindow& window) {
  const char kind = window.definition.f8_kind[0];
  return !DisplayFormOf(window).empty() && (window.last_line >= 0 || (kind != ' ' && kind != '\0'));
}

int NextFocusWindow(EnquiryContext& context, int from, char direction, int limit, bool wrap) {
  // The search takes the first match, which is the nearest window only because the chain is in
  // sequence order.
  const std::vector<EnquiryWindow*> chain = SequencedWindows(context);
  const auto search = [&](int start) {
    if (direction == 'N') {
      for (EnquiryWindow* w : chain)
        if (w->sequence > start && w->sequence <= limit && CanTakeFocus(*w)) return w->sequence;
    } else {
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->sequence < start && (*it)->sequence >= 1 && (*it)->sequence <= limit && CanTakeFocus(**it))
          return (*it)->sequence;
    }
    return 0;
  };
  const int found = search(from);
  if (found || !wrap) return found;
  // Restarting just outside the range includes the end windows, and may return "from" itself. With
  // limit 3, going 'N' from 3 finds nothing, then starts from 0 and can return 1.
  return search(direction == 'N' ? 0 : limit + 1);
}

void ReturnValue(char* destination, const char* column_name, EnquiryWindow& window) {
  if (!destination) return;
  const char* row = CurrentRow(window);
  if (!row) return;
  // Without a column the key bytes are copied as stored, cut to the selection width and
  // terminated, so the destination needs one byte more than that width.
  if (!column_name) {
    const int length = std::min(window.key_length, kSelectionWidth);
    std::memcpy(destination, row + window.key_offset, static_cast<std::size_t>(length));
    destination[length] = '\0';
    return;
  }
  const DbColumn* column = nullptr;
  // A column the dictionary does not know leaves the destination unchanged, whereas a value that
  // cannot be converted empties it.
  if (!CheckDictColumn(window.table->table, column_name, 'E', 1, &column, nullptr)) return;
  char text[201] = {};
  if (!ColumnToText(column, text, row + column->offset, kReturnDecimals)) text[0] = '\0';
  fill_fixed_field(destination, kSelectionWidth + 1, "%s", text);
}

int WalkWindows(EnquiryContext& context, int last_sequence, const EnquiryCall& call) {
  std::vector<EnquiryWindow*> chain = SequencedWindows(context);
  if (chain.empty()) aborterr("error 8");
  WalkState state;
  std::size_t at = 0;
  bool going_on = true, started = false;
  while (going_on) {
    EnquiryWindow* w = chain[at];
    if (!SelectionFormOf(*w).empty()) SelectionStep(*w, call, context, state);
    if (state.direction == 'N') {
      // When the start fails, the direction becomes 'P' but the position stays, so the next round
      // passes this window's selection step again before going further back.
      started = StartDisplay(call, *w, context, state);
    } else {
      going_on = at > 0;
      // w moves too, so the display step below runs for the earlier window; going back from the
      // first window ends the walk.
      if (going_on) w = chain[--at];
    }
    if (going_on && started) {
      if (!DisplayFormOf(*w).empty()) DisplayStep(*w, call, last_sequence, context, state);
      // Tested again because the display step may have turned the walk back.
      if (state.direction == 'N') {
        // A window without a display form passes straight on, so the last window of the chain
        // needs a display to stop at; running past the end aborts.
        if (at + 1 >= chain.size()) aborterr("error 2");
        ++at;
      }
    }
  }
  fkeys(0);
  // The condition groups as (no start table or accepted), so an ordinary enquiry gives 1 however
  // it was left.
  return !call.start_table || state.accepted ? 1 : 0;
}
