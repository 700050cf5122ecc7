// The shared steps of an enquiry's walk: window look-ups, showing and leaving forms.
#include "src/audit/enquiries/enquiry_walk.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/audit/enquiries/enquiry_paint.h"
#include "src/audit/enquiries/enquiry_selections.h"

// Looks up the windows of a walk and their current rows, and fills, empties and leaves their
// forms. LeaveForm empties a selection form through ShowSelectionValues and a display form through
// PaintEmpty. Once a form is closed or cleared it also resets selection_shown in the walk's state.
std::string SelectionFormOf(const EnquiryWindow& w) {
  return field_text(w.definition.selection_form, sizeof w.definition.selection_form);
}
std::string DisplayFormOf(const EnquiryWindow& w) {
  return field_text(w.definition.display_form, sizeof w.definition.display_form);
}

EnquiryWindow* FindWindowBySequence(EnquiryContext& context, int sequence) {
  for (EnquiryWindow* w : SequencedWindows(context))
    if (w->sequence == sequence) return w;
  return nullptr;
}

EnquiryWindow& WindowBySequence(EnquiryContext& context, int sequence) {
  EnquiryWindow* w = FindWindowBySequence(context, sequence);
  if (!w) aborterr("error 7");
  return *w;
}

// The pointer leads into page_rows, so it must not be kept once the page changes.
const char* CurrentRow(EnquiryWindow& w) {
  return w.current_line < 0 ? nullptr : w.page_rows[static_cast<std::size_t>(w.current_line)].data();
}

void ShowSelectionValues(EnquiryWindow& w, EnquiryContext& context, bool show) {
  const std::string form = SelectionFormOf(w);
  MarkWindow(w, 'S', 'I');
  for (EnquiryColumn* column : WindowColumns(context, w.window_name)) {
    std::string shown;
    // A selection that cannot be converted shows as empty; the field is still written, so no older
    // text stays in it.
    if (show && !ConvertSelectionText(shown, column->selection, column->column->type, "E")) shown.clear();
    putfield(form.c_str(), column->field_name.c_str(), show ? shown.c_str() : "", 0);
  }
}

// "Y" closes the form without emptying it first. Both state and context may be null; without a
// context a selection form is not emptied.
void LeaveForm(const std::string& form, const std::string& area, char flag, char direction, EnquiryWindow& w,
               WalkState* state, EnquiryContext* context, bool selection) {
  bool cleared = false;
  if (flag == 'Y') {
    closform(form.c_str());
    cleared = true;
  } else {
    if (direction == 'P') {
      if (selection && context)
        ShowSelectionValues(w, *context, false);
      else if (!selection)
        PaintEmpty(w, ' ', false);
    }
    if (flag == 'S') {
      clearsub(form.c_str(), area.c_str());
      cleared = true;
    }
  }
  if (cleared && state) state->selection_shown = false;
}
