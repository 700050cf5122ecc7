// The fields of an installed system on "enter_system_full": their binding,
// the customer names shown beside them, the checks and the look-ups.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/records/display_texts.h"

// The system's dates and warranty term as the form edits them.
struct system_texts {
  char order_date[9];
  char birth_date[9];
  char date_required[9];
  char date_despatched[9];
  char date_installed[9];
  char warranty_start_date[9];
  char warranty_end_date[9];
  char disposal_date[9];
  period_texts warranty;
};

// The texts of the row; for a new system the unit text stays as it is.
void system_texts_fill(const rbinsys_rec* row, system_texts* texts, int new_system);
// Puts "system_number" and binds the row and its texts (display only in
// enquiry); the field count.
int system_fields_bind(const char* form, rbinsys_rec* row, system_texts* texts, int enquiry);
// The names of the location and owner customers and the detail lines.
void system_names_show(const char* form, const rbinsys_rec* row);
// -1 when the system may be saved, else the field to go back to. With
// DA0476 the entry status is the status the system had when the screen
// opened.
int system_validate(rbinsys_rec* row, system_texts* texts, const char* entry_status);
// F2 on the current field.
void system_lookup(const char* form, rbinsys_rec* row, system_texts* texts);
