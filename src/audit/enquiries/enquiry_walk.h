// What the steps of an enquiry's walk share: the state of one walk, the
// window look-ups, the source positions of its waits, and the steps of the
// selection form (leaving a form is shared with the displays).
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

inline constexpr const char* kWalkSource = "enqfuncs";
inline constexpr int kSelectionWaitLine = 1739, kDisplayWaitLine = 2226, kCalledWaitLine = 2502;

// The state of one walk through the windows.
struct WalkState {
  char direction = 'N';  // 'N' forward, 'P' back
  int active = 0;        // sequence of the active display, 0 for none
  bool accepted = false;
  bool selection_shown = false;
  EnquiryWindow* saved = nullptr;  // the window whose selection was last taken going forward
  int reads = 0;
  int first_input = 1;
};

std::string SelectionFormOf(const EnquiryWindow& window);
std::string DisplayFormOf(const EnquiryWindow& window);
// The sequenced window of the sequence, or null; WindowBySequence ends the
// run ("error 7") when there is none.
EnquiryWindow* FindWindowBySequence(EnquiryContext& context, int sequence);
EnquiryWindow& WindowBySequence(EnquiryContext& context, int sequence);
// The current row of the window's page, null when it has none.
const char* CurrentRow(EnquiryWindow& window);

// The selection title inactive, and the current selections (or empty texts) in the fields.
void ShowSelectionValues(EnquiryWindow& window, EnquiryContext& context, bool show);
// Leaves a selection or display form by its flag: "Y" closes it, "S" clears
// the area; going back the fields are emptied first.
void LeaveForm(const std::string& form, const std::string& area, char flag, char direction, EnquiryWindow& window,
               WalkState* state, EnquiryContext* context, bool selection);
// The selection form of the window on the walk: input or the selections shown, then left.
void SelectionStep(EnquiryWindow& window, const EnquiryCall& call, EnquiryContext& context, WalkState& state);
