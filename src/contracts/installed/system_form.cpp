// The fields of an installed system: binding, checks and look-ups.
#include "src/contracts/installed/system_form.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/contract_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/installed/date_fields.h"
#include "src/contracts/installed/installed_rules.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/validation.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Carries an installed system between its row and the entry form. Dates and the warranty term are
// edited as texts, the other fields directly in the row. system_texts_fill makes the texts,
// system_fields_bind ties row and texts to the form, and system_validate turns the date texts back
// into dates and checks the result. The bound fields are one static object shared by binding and
// look-up, so system_lookup depends on the latest binding to know the current field.
BoundFields& system_form_bound() {
  static BoundFields fields;
  return fields;
}

int system_form_field(const char* name) { return getfieldno(name, 0); }

// The narrative type of a status description by status.
const char* system_form_status_type(char status) { return InstalledStatusType(status, "067", "036", "037"); }

// CustomerName is called for the error code it leaves, not for the name. A blank customer is
// refused even when no error came back.
bool customer_exists(const char* customer) {
  CustomerName(customer, -1);
  return *Geterrcode() >= 0 && !blank_text(customer, 8);
}

}  // namespace

// new_system matters only to the warranty texts; the dates are converted the same way for new and
// stored systems.
void system_texts_fill(const rbinsys_rec* row, system_texts* texts, int new_system) {
  DayToText(row->order_date, texts->order_date);
  DayToText(row->birth_date, texts->birth_date);
  DayToText(row->date_required, texts->date_required);
  DayToText(row->date_despatched, texts->date_despatched);
  DayToText(row->date_installed, texts->date_installed);
  DayToText(row->warranty_start_date, texts->warranty_start_date);
  DayToText(row->warranty_end_date, texts->warranty_end_date);
  DayToText(row->disposal_date, texts->disposal_date);
  SystemWarrantyTexts(row, &texts->warranty, new_system);
}

// The buffers bound are those of the row and the texts themselves, so both must stay in place
// until the input has ended. The count returned is what the caller's input call needs.
int system_fields_bind(const char* form, rbinsys_rec* row, system_texts* texts, int enquiry) {
  putfield(form, "system_number", row->system, 0);
  BoundFields& fields = system_form_bound();
  fields.start(enquiry);
  const auto add = [&](const char* name, int occurrence, char* buffer, const char* format) {
    fields.add(name, buffer, format, occurrence);
  };
  add("description", 0, row->description, "S40");
  add("system_status", 0, row->system_status, "U1");
  add("status_description", 0, row->status_description, "S10");
  add("location", 0, row->location, "S8");
  add("owner", 0, row->owner, "S8");
  add("order_date", 0, texts->order_date, "D8");
  add("order_number", 0, row->order_number, "S10");
  add("birth_date", 0, texts->birth_date, "D8");
  add("date_required", 0, texts->date_required, "D8");
  add("date_despatched", 0, texts->date_despatched, "D8");
  add("date_installed", 0, texts->date_installed, "D8");
  add("warranty_start_date", 0, texts->warranty_start_date, "D8");
  add("warranty_end_date", 0, texts->warranty_end_date, "D8");
  add("warranty_term", 0, texts->warranty.count, CountInputFormat());
  add("warranty_term_mess", 0, texts->warranty.unit, "S78");
  add("disposal_date", 0, texts->disposal_date, "D8");
  add("disposal_reason", 0, row->disposal_reason, "S10");
  add("territory", 0, row->territory, "S10");
  add("district", 0, row->district, "S10");
  static const char* const analysis[] = {"analysis_code1", "analysis_code2", "analysis_code3",
                                         "analysis_code4", "analysis_code5", "analysis_code6"};
  for (int i = 0; i < 6; ++i) add(analysis[i], 0, row->analysis_code[i], "S10");
  // Occurrences on the form count from 1 and the array from 0: occurrence 1 is detail_location[0]
  // and occurrence 4 is detail_location[3].
  for (int line = 0; line < 4; ++line) add("detail_location", line + 1, row->detail_location[line], "S32");
  return fields.count();
}

void system_names_show(const char* form, const rbinsys_rec* row) {
  static char location_name[41], owner_name[41];
  // Copied before the second CustomerName call, so the location's name does not depend on what
  // that call does to the text returned here.
  std::snprintf(location_name, sizeof location_name, "%s", CustomerName(row->location, 0));
  std::snprintf(owner_name, sizeof owner_name, "%s", CustomerName(row->owner, 0));
  putfield(form, "customer_name", location_name, "owner_name", owner_name, 0);
  for (int line = 0; line < 4; ++line) putarray(form, "detail_location", line + 1, row->detail_location[line], 0);
}

// Gives -1 when all checks pass, else the field number of the first failure, where the caller
// restarts the input. The row is changed even on failure, as the dates are converted before the
// first check.
int system_validate(rbinsys_rec* row, system_texts* texts, const char* entry_status) {
  row->order_date = TextToDay(texts->order_date);
  row->birth_date = TextToDay(texts->birth_date);
  row->date_required = TextToDay(texts->date_required);
  row->date_despatched = TextToDay(texts->date_despatched);
  row->date_installed = TextToDay(texts->date_installed);
  row->warranty_start_date = TextToDay(texts->warranty_start_date);
  row->warranty_end_date = TextToDay(texts->warranty_end_date);
  row->disposal_date = TextToDay(texts->disposal_date);
  if (!customer_exists(row->location)) return system_form_field("location");
  if (!customer_exists(row->owner)) return system_form_field("owner");
  const int warranty_failed = WarrantyCheck(row->warranty_start_date, &row->warranty_end_date, &row->warranty_term,
                                            &texts->warranty, 2 | 4);
  // The texts are made again before the result is looked at, so that an end date or term changed
  // by the warranty check also shows when the operator is sent back.
  system_texts_fill(row, texts, 0);
  if (warranty_failed >= 0) return warranty_failed;
  // With DA0476 a terminated system cannot be made active again here: entry status T with A typed
  // gives the message, and T is put back before returning to the field.
  if (UsingDA0476() && entry_status[0] == 'T' && row->system_status[0] != 'T') {
    fpopmsg("cannot_activate", 0);
    std::snprintf(row->system_status, sizeof row->system_status, "%s", entry_status);
    return system_form_field("system_status");
  }
  if (!CharCheck(InstalledStatuses(), row->system_status[0], "system_status", 0)) return system_form_field("system_status");
  // Asked only when T is new in this visit: a system that came in as A and is now T asks, one that
  // came in as T does not. A non-zero answer goes back to the status.
  if (UsingDA0476() && row->system_status[0] == 'T' && entry_status[0] != 'T' && WarningF1F9("terminate_system"))
    return system_form_field("system_status");
  // The status has passed its check by now and selects the narrative type: A checks the
  // description against "036", S against "037" and T against "067".
  if (!narrative_check(system_form_status_type(row->system_status[0]), row->status_description, 1, 1))
    return system_form_field("status_description");
  if (!narrative_check("030", row->disposal_reason, 1, 1)) return system_form_field("disposal_reason");
  if (!narrative_check("027", row->territory, 1, 1)) return system_form_field("territory");
  if (!narrative_check("034", row->district, 1, 1)) return system_form_field("district");
  return -1;
}

// Chooses by the name of the current bound field; a field without a look-up gets the message
// "no_browse".
void system_lookup(const char* form, rbinsys_rec* row, system_texts* texts) {
  const std::string name = system_form_bound().current();
  if (name == "location" || name == "owner") {
    contract_customer_browse(name == "location" ? row->location : row->owner, 1, 0, 1, "");
    // The names are derived from the customer codes, so they are shown again once the browse may
    // have changed a code.
    system_names_show(form, row);
  } else if (name == "warranty_term_mess") {
    char code[4] = "";
    // The unit text keeps its old value when nothing is picked.
    if (PeriodUnitPick(code, -1)) std::snprintf(texts->warranty.unit, sizeof texts->warranty.unit, "%s",
                                                PeriodUnitText(code));
  } else if (name == "status_description") {
    // The list offered depends on the status, so an invalid status is refused first; otherwise it
    // would open the list meant for status S.
    if (CharCheck(InstalledStatuses(), row->system_status[0], "system_status", 0))
      contract_narrative_pick(system_form_status_type(row->system_status[0]), row->status_description);
  } else if (name == "disposal_reason" || name == "territory" || name == "district") {
    // The last branch of this choice and of the one below stands for district, so another field
    // needs its own case in both as well as in the condition above.
    char* code = name == "disposal_reason" ? row->disposal_reason : name == "territory" ? row->territory : row->district;
    contract_narrative_pick(name == "disposal_reason" ? "030" : name == "territory" ? "027" : "034", code);
  } else {
    fpopmsg("no_browse", 0);
  }
}
