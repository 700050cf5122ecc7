// The selection form of an enquiry window: taking the selections with their
// checks, key number, cross-reference enquiries and references.
#include "src/audit/enquiries/enquiry_walk.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/run/appstate.h"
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
#include "src/common/general_text.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {

using EntryBuffer = std::array<char, kSelectionWidth + 1>;

// The keys that end the input of the selection form.
void offer_keys(const std::vector<int>& keys) {
  // The list holds pairs, each key followed by 1, as in the direct setkeys calls of this form:
  // keys 4 and 9 become 4, 1, 9, 1.
  std::vector<int> ending;
  for (int key : keys) ending.insert(ending.end(), {key, 1});
  setkeys_list(ending);
}

// Binds the selection fields of the window's columns (and the key number
// field when it takes input) to the buffers; the number of fields.
int SelectionFieldList(EnquiryWindow& w, EnquiryContext& context, std::map<std::string, EntryBuffer>& entries,
                       char* key_number, bool* cross_reference, int* key_field, bool convert) {
  // The count doubles as the field number. Columns are bound first, in WindowColumns order, so
  // field n is columns[n - 1] in EnterSelection; the key number field, if there is one, comes
  // last. Changing this order breaks every look-up by field.
  int count = 0;
  *cross_reference = false;
  *key_field = 0;
  for (EnquiryColumn* column : WindowColumns(context, w.window_name)) {
    // A map node does not move when others are added, so the addresses bound to the screen stay
    // valid while the form is rebound.
    EntryBuffer& entry = entries[column->column_name];
    // Only the first binding converts the stored selection to its display form. Later bindings
    // pass false, because the entries then hold what the user typed and converting again would
    // replace it with the old selection.
    if (convert) {
      std::string shown;
      if (!ConvertSelectionText(shown, column->selection, column->column->type, "E")) aborterr("error 10");
      column->entry = shown;
    }
    std::snprintf(entry.data(), entry.size(), "%s", column->entry.c_str());
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, column->field_name.c_str(), 0, entry.data(), "S78", 0,
                 0);
    if (!blank_text(column->definition.xref_enquiry[0], kEnquiryNameWidth)) *cross_reference = true;
  }
  if (w.key_number_input) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, w.names.key_number_field.c_str(), 0, key_number, "S1",
                 0, 0);
    *key_field = count;
  }
  return count;
}

// The choice between the two cross-reference enquiries of a column: 0 or 1, -1 when none.
int ChooseCrossReference(const EnquiryColumn& column) {
  std::vector<std::string> names;
  for (const auto& enquiry : column.definition.xref_enquiry) {
    // An empty enquiry name gets no line. The message key is at most 18 characters of the name and
    // a "B".
    const std::string name = field_text(enquiry, sizeof enquiry);
    if (!name.empty()) names.push_back(fmsg((name.substr(0, 18) + "B").c_str(), 0));
  }
  constexpr const char* kForm = "choose_browse";
  // When the form does not open in the current application, it is opened under "ce", "enquiry".
  // The holder lives to the end of the function, so the switch also covers the input and closing
  // the form.
  std::unique_ptr<ScopedApp> switched;
  if (openform(kForm) < 0) {
    switched = std::make_unique<ScopedApp>("ce", "enquiry");
    openform(kForm);
  }
  // Sized once before binding: the field list stores addresses inside these buffers, which growing
  // the vector would invalidate.
  std::vector<EntryBuffer> lines(names.size());
  std::vector<screen_detail::Arg> fields;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::snprintf(lines[i].data(), lines[i].size(), "%s", names[i].c_str());
    for (screen_detail::Arg arg : {screen_detail::to_arg("name"), screen_detail::to_arg(static_cast<int>(i) + 1),
                                   screen_detail::to_arg(lines[i].data()), screen_detail::to_arg("S79")})
      fields.push_back(arg);
  }
  fkeys(join_msgs("1", "f9_accept"), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETARRAY", kWalkSource, kSelectionWaitLine);
  getarray_list(kForm, 1, 1, fields);
  setkeys(0);
  closform(kForm);
  // Fields count from 1, so the second line gives index 1. Leaving by another key than accept, or
  // with no field, gives -1.
  const int chosen = *Getfieldnum() - 1;
  return *Getfnkey() == fkey::accept && chosen >= 0 ? chosen : -1;
}

// Runs a cross-reference enquiry of the column; its values come back into the entries.
void CallCrossReference(EnquiryColumn& column, int index, EnquiryContext& context,
                        std::map<std::string, EntryBuffer>& entries) {
  const ceenqc_rec& d = column.definition;
  // The call keeps bare pointers into the strings made here, so they must stay alive until
  // RunEnquiry returns.
  const auto text = [](const char* field) { return field_text(field, kEnquiryNameWidth + 1); };
  const std::string enquiry = text(d.xref_enquiry[index]), table = text(d.xref_table[index]);
  const std::string key_column = text(d.xref_key_column[index]), returned = text(d.xref_return[index]);
  const std::string second = text(d.xref_second_return[index]), target = text(d.xref_second_target[index]);
  EnquiryCall call;
  call.enquiry = enquiry.c_str();
  call.run_mode = 'E';
  call.lock_header = 1;
  call.wait_message = 2;
  if (!table.empty()) call.start_table = table.c_str();
  if (!key_column.empty()) call.start_column1 = key_column.c_str();
  if (!returned.empty()) call.return_column1 = returned.c_str();
  if (!second.empty()) call.column2 = second.c_str();
  // The enquiry writes straight into the 79-byte entry buffer, which also supplies its start
  // value.
  call.value1_out = entries[column.column_name].data();
  // A second value is asked for only when its target is a column of this same window; otherwise
  // the look-up with at() below would throw.
  const bool has_target = !target.empty() && context.columns.count(EnquiryColumnKey(column.window_name, target));
  if (has_target) call.value2_out = entries[target].data();
  // The entries change only on success. After a failure the rebinding copies the old entry over
  // whatever the buffer received.
  if (RunEnquiry(call)) {
    column.entry = call.value1_out;
    if (has_target) context.columns.at(EnquiryColumnKey(column.window_name, target)).entry = call.value2_out;
  }
}

// Takes the selection of the window; true when F9 ended it.
bool EnterSelection(EnquiryWindow& w, const EnquiryCall& call, EnquiryContext& context, WalkState& state) {
  const std::string form = SelectionFormOf(w);
  if (state.active) MarkWindow(WindowBySequence(context, state.active), 'M', 'I');
  MarkWindow(w, 'S', 'A');
  std::map<std::string, EntryBuffer> entries;
  char key_number[2] = {};
  std::snprintf(key_number, sizeof key_number, "%s", w.key_number_text.c_str());
  bool cross_reference = false;
  int key_field = 0;
  int count = SelectionFieldList(w, context, entries, key_number, &cross_reference, &key_field, true);
  RemoveWaitPopup(state.reads);
  const std::vector<EnquiryColumn*> columns = WindowColumns(context, w.window_name);
  int start = 1;
  for (;;) {
    const bool f2 = cross_reference || w.key_number_input;
    const bool f3 = w.definition.cross_references[0] == 'Y';
    std::vector<int> keys{fkey::abandon, fkey::accept};
    std::vector<const char*> captions{"1"};
    if (f2) keys.push_back(fkey::lookup), captions.push_back("2");
    if (f3) keys.push_back(fkey::f3), captions.push_back("f3_browse_xrefs");
    captions.push_back("f9_accept");
    fkeys(join_msgs_list(captions), 0);
    offer_keys(keys);
    useform(form.c_str());
    WRecordSourceLocation("GET", kWalkSource, kSelectionWaitLine);
    get(count, start, state.first_input);
    // The first-input value serves a single get; later rounds of the loop pass 0.
    state.first_input = 0;
    setkeys(0);
    const int key = *Getfnkey();
    const int field = *Getfieldnum();
    // Every buffer is saved before the key is examined, so text typed in other fields survives the
    // rebinding after F3 or a look-up.
    for (EnquiryColumn* column : columns) column->entry = entries[column->column_name].data();
    w.key_number_text = key_number;
    if (key == fkey::lookup) {
      // A key_field of 0 means that no key number field is bound, so it must not match a field
      // number of 0.
      if (field == key_field && key_field) {
        char chosen[3] = {};
        if (BrowseKeysOf(chosen, w.table->table->name.c_str())) w.key_number_text = chosen;
      } else {
        if (field < 1 || field > static_cast<int>(columns.size())) aborterr("error 9");
        EnquiryColumn& column = *columns[static_cast<std::size_t>(field - 1)];
        const bool first = !blank_text(column.definition.xref_enquiry[0], kEnquiryNameWidth);
        const bool second = !blank_text(column.definition.xref_enquiry[1], kEnquiryNameWidth);
        if (!first) {
          fpopmsg("no_browse", 0);
        } else {
          // With one cross-reference there is nothing to choose and index 0 is used; the chooser's
          // -1 leaves the entry alone.
          const int index = second ? ChooseCrossReference(column) : 0;
          if (index >= 0) CallCrossReference(column, index, context, entries);
        }
      }
      std::snprintf(key_number, sizeof key_number, "%s", w.key_number_text.c_str());
      count = SelectionFieldList(w, context, entries, key_number, &cross_reference, &key_field, false);
      start = field > 0 ? field : 1;
      continue;
    }
    if (key == fkey::f3) {
      // On the key number field, whose number is one past the columns, F3 only rebinds the form.
      if (field >= 1 && field <= static_cast<int>(columns.size())) {
        EnquiryColumn& column = *columns[static_cast<std::size_t>(field - 1)];
        BuildReference(column.entry, context, w.reach, column.column_name);
      }
      count = SelectionFieldList(w, context, entries, key_number, &cross_reference, &key_field, false);
      start = field > 0 ? field : 1;
      continue;
    }
    // Any other ending key leaves the selections as they were, although the entries and key number
    // text already hold what was typed.
    if (key != fkey::accept) {
      MarkWindow(w, 'S', 'I');
      return false;
    }
    if (!CheckKeyNumber(w.key_number_text.c_str(), w.table->table->name.c_str(), "SAU", 1)) {
      start = key_field ? key_field : 1;
      continue;
    }
    int failed = 0;
    // Checking stops at the first bad column. The failure is kept as a field number, index 0
    // giving 1, so that input resumes on that field and 0 can mean that all passed.
    for (std::size_t i = 0; i < columns.size() && !failed; ++i) {
      EnquiryColumn& column = *columns[i];
      // The entry goes to its stored form first, because ParseSelection takes its bounds from that
      // form. In run mode 'S' it only splits the text.
      if (!ConvertSelectionText(column.converted_entry, column.entry, column.column->type, "I") ||
          !ParseSelection(context, column.converted_entry, column, w.reach, call.run_mode == 'S'))
        failed = static_cast<int>(i) + 1;
    }
    if (failed) {
      start = failed;
      continue;
    }
    // Selections are replaced only after every column has passed, so a rejected form never leaves
    // some new and some old.
    for (EnquiryColumn* column : columns) column->selection = column->converted_entry;
    return true;
  }
}

}  // namespace

void SelectionStep(EnquiryWindow& w, const EnquiryCall& call, EnquiryContext& context, WalkState& state) {
  const std::string form = SelectionFormOf(w);
  const bool forward = state.direction == 'N';
  // Input is asked for only if the selection is not yet accepted, the window has input fields, and
  // its definition allows it for the direction of travel. Going back without input, the form is
  // not opened here.
  const bool take = !state.accepted && w.selection_input &&
                    ((forward && w.definition.select_going_forward[0] == 'Y') ||
                     (!forward && w.definition.select_going_back[0] == 'Y'));
  if (take) {
    openform(form.c_str());
    // The outcome sets the direction: accept goes on, anything else turns the walk back, even if
    // it arrived going forward.
    state.direction = EnterSelection(w, call, context, state) ? 'N' : 'P';
    if (state.direction == 'N') {
      state.selection_shown = true;
      state.saved = &w;
    }
  } else if (forward) {
    openform(form.c_str());
    ShowSelectionValues(w, context, true);
  }
  // Read after the input, so abandoning a form reached going forward uses the flag for leaving
  // backwards.
  const char flag =
      state.direction == 'N' ? w.definition.selection_leave_forward[0] : w.definition.selection_leave_back[0];
  LeaveForm(form, w.clear_area, flag, state.direction, w, &state, &context, true);
}
