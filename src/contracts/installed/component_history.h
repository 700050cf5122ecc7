// The history of an installed component's identity and status: the decision
// whether a save opens a history row (with the serial-uniqueness test and the
// effective date), the writing of the rows and their removal.
#pragma once

#include "src/contracts/forms/contract_context.h"

// What a maintenance of one component changes, filled when the row is read
// and by the history decision.
struct component_change {
  char old_model[11];
  char old_serial[21];
  char old_status[2];
  int identity_changed;  // model or serial
  int status_changed;
  int old_serial_blank;
  int new_serial_blank;
  int effective_date;
  char old_asset[15];
  int renumbered;  // moved to another number, terminated, while being edited
};

// Keeps the stored identity, status and asset of the component.
void ComponentChangeStart(const rbincom_rec* row, component_change* change);

// On saving the component: 0 no history, 1 history from the effective date
// now in the change record, -1 stay on the screen (a held register row, a
// serial carried by another live component, or the effective date
// abandoned). Locks the model-and-serial register row of a non-blank serial
// on instance 2 until WriteComponentHistory or a refusal releases it.
int component_history_decision(contract_maint_ctx* context, const rbincom_rec* row, component_change* change,
                                int is_new);
// After the component row was written (inside the caller's transaction):
// closes the current history row and opens the next as the change asks; a
// key already taken moves the new row to the next free sequence of its date.
// 1 when the rows were written, else 0 (the caller rolls back and tells).
int WriteComponentHistory(const rbincom_rec* row, const component_change* change, int is_new);
// Deletes every history row of the component on instance 2; 0 when one
// could not be deleted.
int component_history_delete(const char* system, const char* component);
// Moves every history row of the component to a new component number of the
// same system: each row written under the new key before the old one goes.
// 0 when a row could not be moved.
int component_history_move(const char* system, const char* old_component, const char* new_component);
