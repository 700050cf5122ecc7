// The fields of a component on "enter_component": their binding, checks and
// look-ups, and the warranty a model gives a component.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/installed/component_history.h"
#include "src/contracts/records/display_texts.h"

// The component's dates and warranty term as the form edits them.
struct component_texts {
  char birth_date[9];
  char date_installed[9];
  char warranty_start_date[9];
  char warranty_end_date[9];
  char refurbished_date[9];
  char disposal_date[9];
  period_texts warranty;
};

void component_texts_fill(const rbincom_rec* row, component_texts* texts);
// The day numbers of the date texts into the row.
void component_texts_take(const component_texts* texts, rbincom_rec* row);
// Binds the row and its texts to the form's fields (display only in
// enquiry); the field count.
int component_fields_bind(rbincom_rec* row, component_texts* texts, int enquiry);
// -1 when the component may be saved, else the number of the field to go
// back to after the message.
// Terminating the main component among live ones lets the operator choose
// the new main component; after that exchange the change record says the
// component was renumbered (the row being edited is stored already).
int component_validate(rbincom_rec* row, component_texts* texts, component_change* change);
// With the fixed-asset module and DA0476, the asset's link row pointed at
// the component and the link of an asset it let go deleted, inside the
// caller's transaction; null when done, else the message key of the
// failure with the asset it names.
const char* component_asset_links_store(const contract_maint_ctx* context, const rbincom_rec* row,
                                        const component_change* change, const char** asset);
// F2 on the current field; the field to continue at (0: the same).
int component_lookup(const char* form, rbincom_rec* row, component_texts* texts);
// The warranty dates and term of the model into the component; false when
// the model is missing.
bool model_warranty_copy(rbincom_rec* row);
