// The create options' order ranges on the form "create_ranges", and the
// request-type and transport-range checks.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/create/pick_create_options.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// Lets the operator type the from and to values that choose which orders a new list takes, and
// refuses a range that runs backwards. ask_create_ranges loops over the form: range_fields builds
// the list of inputs from the switches, the texts go into buffers for the input call and come back
// to the run state, and refused_range_field judges them once they are accepted. A refusal sets the
// field number where the next pass resumes. The caller learns the outcome from the shared function
// key, and the transport checks can also be called on their own.
constexpr const char* pick_create_options_ranges_form = "create_ranges";
constexpr const char* pick_create_options_ranges_source = "src/despatch/picking/create/pick_create_options_ranges.cpp";

// One range field bound to its run-state text through a buffer of the
// field's width.
struct range_field {
  const char* name;
  // Points at the text itself, in the run state or the picking statics, so storing through it
  // updates the run directly.
  std::string* value;
  const char* format;
  // The widest format is S20, so 24 bytes hold the longest entry and its terminator.
  char buffer[24] = "";
};

bool after(const std::string& start, const std::string& end) { return _scomp(start.c_str(), end.c_str()) > 0; }
// An empty end leaves the range open: start "500" with end "" passes, while "500" with end "400"
// is refused.
bool after_set_end(const std::string& start, const std::string& end) { return !end.empty() && after(start, end); }

// The range fields in binding order, those under a switch only when it is
// on; the delivery-method range needs DA0277 (with DA0282).
std::vector<range_field> range_fields(pick_run& run) {
  // The delivery-method range is kept in the picking statics; the other ranges belong to the run.
  pick_statics& statics = picking_statics();
  std::vector<range_field> fields = {
      {"start_order", &run.start_order, "S10"},
      {"end_order", &run.end_order, "S10"},
      {"start_date", &run.start_date, "D8"},
      {"end_date", &run.end_date, "D8"},
      {"start_warehouse", &run.start_warehouse, "S2"},
      {"end_warehouse", &run.end_warehouse, "S2"},
      {"start_assembly", &run.start_assembly, "S20"},
      {"end_assembly", &run.end_assembly, "S20"},
      {"start_analysis1", &run.start_analysis[0], "S10"},
      {"end_analysis1", &run.end_analysis[0], "S10"},
      {"start_analysis2", &run.start_analysis[1], "S10"},
      {"end_analysis2", &run.end_analysis[1], "S10"},
      {"start_analysis3", &run.start_analysis[2], "S10"},
      {"end_analysis3", &run.end_analysis[2], "S10"},
      {"start_customer_order", &run.start_customer_order, "S20"},
      {"end_customer_order", &run.end_customer_order, "S20"},
      {"start_order_alpha", &run.start_order_alpha, "S8"},
      {"end_order_alpha", &run.end_order_alpha, "S8"},
      {"start_customer", &run.start_customer, "S8"},
      {"end_customer", &run.end_customer, "S8"},
      {"start_territory", &run.start_territory, "S6"},
      {"end_territory", &run.end_territory, "S6"},
      {"start_indclass", &run.start_indclass, "S6"},
      {"end_indclass", &run.end_indclass, "S6"},
      {"start_region", &run.start_region, "S6"},
      {"end_region", &run.end_region, "S6"},
  };
  // The fixed list above has 26 entries, so a switched field has no constant number.
  // start_prod_group is field 27 when the delivery-method range is off and 29 when it is on, which
  // is why fields to resume at are looked up by name.
  if (UsingDA0277()) {
    fields.push_back({"delivery_method_st", &statics.delivery_method_st, "S10"});
    fields.push_back({"delivery_method_end", &statics.delivery_method_end, "S10"});
  }
  // Request type "E" works without product-group and location ranges, so neither their prompts nor
  // their inputs are put on the form.
  if (UsingDA0432() && run.req_type != 'E') {
    putfield(pick_create_options_ranges_form, "product_group_msg", fmsg("product_group_msg", 0), "location_msg", fmsg("location_msg", 0), "dash",
             fmsg("dash", 0), 0);
    fields.push_back({"start_prod_group", &run.start_prod_group, "S10"});
    fields.push_back({"end_prod_group", &run.end_prod_group, "S10"});
    fields.push_back({"start_location", &run.start_location, "S10"});
    fields.push_back({"end_location", &run.end_location, "S10"});
  }
  // The prompts are written under the same condition as the inputs, so a prompt does not appear
  // beside a field that cannot be typed in.
  if (UsingDA0746And0820()) {
    putfield(pick_create_options_ranges_form, "carrier_rnge_prpt", fmsg("tp_carrier_rnge_prpt", 0), "del_rnge_prpt", fmsg("tp_del_meth_prpt", 0),
             "batch_rnge_prpt", fmsg("tp_batch_rnge_prpt", 0), "load_rnge_prpt", fmsg("tp_load_rnge_prpt", 0), 0);
    pick_run::transport_ranges& tp = run.tp_ranges;
    fields.push_back({"carrier_range_from", &tp.carrier_from, "S3"});
    fields.push_back({"carrier_range_to", &tp.carrier_to, "S3"});
    fields.push_back({"del_range_from", &tp.delivery_from, "S3"});
    fields.push_back({"del_range_to", &tp.delivery_to, "S3"});
    fields.push_back({"batch_range_from", &tp.batch_from, "S8"});
    fields.push_back({"batch_range_to", &tp.batch_to, "S8"});
    fields.push_back({"load_range_from", &tp.load_from, "S8"});
    fields.push_back({"load_range_to", &tp.load_to, "S8"});
  }
  return fields;
}

// One row of a check table: the verdict, already worked out when the table is built, with the
// message name and the field to resume at. The rows are scanned in order, so with several bad
// ranges the operator hears only of the first.
struct range_check {
  bool refused;
  const char* message;
  const char* field;
};

// The checks of accepted ranges in their order: the field to resume at,
// with its message shown, or null when all passed. The day numbers of the
// dates are left in the run state.
const char* refused_range_field(pick_run& run) {
  // An empty date becomes the open limit on its side, 0 or 999999, so the date check can be a
  // plain comparison without a test for an empty end. Both numbers are set before any check and
  // stay set even when a range is refused.
  run.start_day = run.start_date.empty() ? 0 : static_cast<int>(datchk(run.start_date.c_str()));
  run.end_day = run.end_date.empty() ? 999999 : static_cast<int>(datchk(run.end_date.c_str()));
  const pick_statics& statics = picking_statics();
  const bool groups = UsingDA0432() != 0;
  const range_check first[] = {
      {after_set_end(run.start_order, run.end_order), "bad_so_range", "start_order"},
      {run.start_day > run.end_day, "bad_date_range", "start_date"},
      {after_set_end(run.start_warehouse, run.end_warehouse), "bad_wh_range", "start_warehouse"},
      {after_set_end(run.start_assembly, run.end_assembly), "bad_ass_range", "start_assembly"},
      {after_set_end(run.start_analysis[0], run.end_analysis[0]), "bad_analysis", "start_analysis1"},
      {after_set_end(run.start_analysis[1], run.end_analysis[1]), "bad_analysis", "start_analysis2"},
      {after_set_end(run.start_analysis[2], run.end_analysis[2]), "bad_analysis", "start_analysis3"},
      {after_set_end(statics.delivery_method_st, statics.delivery_method_end), "bad_delmth_range",
       "delivery_method_st"},
      {groups && after(run.start_prod_group, run.end_prod_group), "sprodgrp_gt_eprodgrp", "start_prod_group"},
      {groups && after(run.start_location, run.end_location), "slocat_gt_elocat", "start_location"},
  };
  for (const range_check& c : first)
    if (c.refused) {
      fpopmsg(c.message, 0);
      return c.field;
    }
  // This check stands between the two tables because it shows its own messages as it runs. As a
  // table row it would be worked out with the others and could pop up a message after an earlier
  // range had already failed.
  if (UsingDA0746And0820()) {
    int field_no = 0;
    if (transport_ranges_check(run.tp_ranges, &field_no) == 0) {
      *Getfieldnum() = field_no;
      // The empty name means refused, with the field number already set. It must differ from null,
      // which the caller takes as passed.
      return "";
    }
  }
  const range_check last[] = {
      {after_set_end(run.start_customer_order, run.end_customer_order), "bad_cust_order_range", "start_customer_order"},
      {after_set_end(run.start_order_alpha, run.end_order_alpha), "bad_ord_alpha_range", "start_order_alpha"},
      {after_set_end(run.start_customer, run.end_customer), "bad_customer_range", "start_customer"},
      {after_set_end(run.start_territory, run.end_territory), "bad_territory_range", "start_territory"},
      {after_set_end(run.start_indclass, run.end_indclass), "bad_indclass_range", "start_indclass"},
      {after_set_end(run.start_region, run.end_region), "bad_region_range", "start_region"},
  };
  for (const range_check& c : last)
    if (c.refused) {
      fpopmsg(c.message, 0);
      return c.field;
    }
  return nullptr;
}

}  // namespace

void ask_create_ranges(pick_run& run) {
  run.gosub.enter("ask_create_ranges");
  run.status = openform(pick_create_options_ranges_form);
  // Passed as 1 to the first input only; later passes give 0.
  int first_input = 1;
  *Getfieldnum() = 1;
  putfield(pick_create_options_ranges_form, "tran_code1_prompt", fmsg("header_tran_1", 0), "tran_code2_prompt", fmsg("header_tran_2", 0),
           "tran_code3_prompt", fmsg("header_tran_3", 0), 0);
  // Each pass binds the whole list afresh and resumes at the shared field number, which is 1 at
  // first and then whatever the last input or a refusal left there.
  for (;;) {
    fkeys(fmsg("fkeys_1", 0), 0);
    useform(pick_create_options_ranges_form);
    // The vector must stay unchanged until the input has been read back. The screen is given the
    // addresses of the buffers inside its elements, and adding an entry could move them.
    std::vector<range_field> fields = range_fields(run);
    int count = 0;
    for (range_field& f : fields) {
      std::snprintf(f.buffer, sizeof f.buffer, "%s", f.value->c_str());
      // The reference in the loop matters: a copied element would bind a buffer that is gone after
      // its turn. The count rises before use, so fields are numbered from 1.
      AccessScreen(bindkind::input, nullptr, nullptr, ++count, f.name, 1, f.buffer, f.format, 0, 0);
    }
    WRecordSourceLocation("NEWGET", pick_create_options_ranges_source, __LINE__);
    newget(count, *Getfieldnum(), first_input);
    first_input = 0;
    // The texts are stored before the key is looked at, so a refused or wrongly ended input is
    // shown again as typed. Entries left with F1 also stay in the run state.
    for (range_field& f : fields) *f.value = field_text(f.buffer, sizeof f.buffer);
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      // Leaving opens the day range fully, whatever day numbers an earlier refused attempt had
      // worked out.
      run.start_day = 0;
      run.end_day = 999999;
      closform(pick_create_options_ranges_form);
      return;
    }
    if (key != fkey::accept) {
      bell();
      continue;
    }
    const char* field = refused_range_field(run);
    if (!field) break;
    // An empty name skips the look-up, since the transport check has already placed the field
    // number.
    if (*field) *Getfieldnum() = getfieldno(field, 1);
  }
  // The key is set again after the form closes because range_orders reads it next: F1 would send
  // the operator back to "create", while F9 goes on to the list number.
  closform(pick_create_options_ranges_form);
  *Getfnkey() = fkey::accept;
}

int is_eib_code(const char* request_type) {
  // Only the first character counts, so "internal" passes as "I". A null or empty text gives the
  // zero character and the answer 0. The unsigned cast keeps toupper defined for characters above
  // 127.
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(request_type ? request_type[0] : '\0')));
  return c == 'E' || c == 'I' || c == 'B' ? 1 : 0;
}

int transport_ranges_check(const pick_run::transport_ranges& ranges, int* field_no) {
  *field_no = 0;
  // The rows hold references to the caller's strings, so nothing is copied and the table is only
  // good during this call.
  const struct {
    const char* type;
    const std::string& code;
    const char* field;
  } codes[] = {{"003", ranges.carrier_from, "carrier_range_from"},
               {"003", ranges.carrier_to, "carrier_range_to"},
               {"002", ranges.delivery_from, "del_range_from"},
               {"002", ranges.delivery_to, "del_range_to"}};
  // Codes are checked before the order of the ranges, and the first unknown one ends the check. An
  // empty code is skipped, as either side of a range may be left open.
  for (const auto& c : codes)
    if (!c.code.empty() && narrative_check(c.type, c.code.c_str(), 1, 1) == 0) {
      *field_no = getfieldno(c.field, 1);
      return 0;
    }
  const struct {
    const std::string& start;
    const std::string& end;
    const char* field;
  } spans[] = {{ranges.carrier_from, ranges.carrier_to, "carrier_range_from"},
               {ranges.delivery_from, ranges.delivery_to, "del_range_from"},
               {ranges.batch_from, ranges.batch_to, "batch_range_from"},
               {ranges.load_from, ranges.load_to, "load_range_from"}};
  // Batch and load ranges are checked for order only. A carrier range from "B" to "A" with two
  // known codes passes the loop above and is refused here.
  for (const auto& s : spans)
    if (after_set_end(s.start, s.end)) {
      fpopmsg("tp_start_before_end_range", 0);
      *field_no = getfieldno(s.field, 1);
      return 0;
    }
  // Success is the nonzero answer, and field_no is then still 0.
  return -1;
}
