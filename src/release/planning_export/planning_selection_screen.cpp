// The selection screens of a planning batch: the first screen of ranges
// ("create_new_batch") and the further ranges ("more_create_ranges").
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/browses/customer_browse.h"
#include "src/stock/browses/product_browse.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/pricing/periods/periods.h"
#include "src/release/planning_export/batch_texts.h"
#include "src/release/planning_export/planning_lookups.h"
#include "src/release/planning_export/planning_screens.h"
#include "src/release/transport/vehicle_types.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/cyclor/rows/order_header.h"

namespace {

// Runs the two range screens of a planning batch over one tplan_selection. Each screen lists its
// fields as Binding entries that point into the selection itself or into a few local texts, so
// typed values need no copying back. ranges_input then loops over binding, input, F2 lookups and
// checks until the operator abandons or accepts. batch_selection_screen clears the selection first
// and gives that loop an F6 callback, which runs more_ranges_screen on the same selection.
// Abandoning the second screen puts back the copy taken on entry, while abandoning the first
// returns 0 and leaves the selection as edited.
constexpr const char* kFirst = "create_new_batch";
constexpr const char* kMore = "more_create_ranges";
constexpr const char* kProgramForm = "main";

// What F2 offers on a field.
enum class LookUp { none, order, narrative, account, alpha, product, warehouse, product_group };

// An entry's place in the list plus one is its field number for AccessScreen, newget and
// Getfieldnum, so display entries count too. The buffer is borrowed and must stay in place until
// the input loop returns.
struct Binding {
  const char* field;
  int occurrence;
  char* buffer;
  const char* format;
  LookUp look_up = LookUp::none;
  // The type code handed to vehicle_type_lookup; it is read for LookUp::narrative alone.
  const char* narrative = nullptr;
  bool display = false;
};

// Pushes the from end and then the to end, so the two get neighbouring field numbers. Occurrence
// is 0 for a field name that stands once on the form and counts from 1 for a repeated one.
void add_range(std::vector<Binding>& list, const char* from, const char* to, tplan_range& range, int occurrence,
               const char* format, LookUp look_up = LookUp::none, const char* narrative = nullptr) {
  list.push_back({from, occurrence, range.from, format, look_up, narrative});
  list.push_back({to, occurrence, range.to, format, look_up, narrative});
}

void bind_fields(const std::vector<Binding>& list) {
  // Repeated on every turn of the input loop, because F6 may have bound the second form's fields
  // in the meantime.
  for (std::size_t i = 0; i < list.size(); ++i)
    AccessScreen(list[i].display ? bindkind::display : bindkind::input, nullptr, nullptr, static_cast<int>(i) + 1,
                 list[i].field, list[i].occurrence, list[i].buffer, list[i].format, 0, 0);
}

// Name and occurrence must both match, since repeated ranges share one field name. A fault on
// "order_no_from", occurrence 0, gives 3 for a new batch (after the weekday and the description)
// and 4 for an existing one, where the plan date is listed second.
int planning_selection_screen_field_number(const std::vector<Binding>& list, const range_fault& fault) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (std::strcmp(list[i].field, fault.field) == 0 && list[i].occurrence == fault.occurrence)
      return static_cast<int>(i) + 1;
  // A fault that names no listed field puts the cursor on the first entry.
  return 1;
}

void look_up(const Binding& at) {
  char code[32];
  // The browse works on a copy, so leaving it without a choice keeps what was typed. Each case
  // writes back with the width of its own field, one byte more than the code for the terminator.
  std::snprintf(code, sizeof code, "%s", at.buffer);
  switch (at.look_up) {
    case LookUp::order:
      if (order_browse(code, FileHandle(ophead_file, 1)) == fkey::accept) std::snprintf(at.buffer, 11, "%.10s", code);
      return;
    case LookUp::narrative: {
      char description[31];
      if (vehicle_type_lookup(at.narrative, code, description)) std::snprintf(at.buffer, 11, "%.10s", code);
      return;
    }
    case LookUp::account:
    case LookUp::alpha: {
      slcust_rec customer{};
      const bool alpha = at.look_up == LookUp::alpha;
      // Account and alpha share one browse: the flag sets the argument 1 or 2 and later decides
      // which column of the chosen customer is written back.
      if (customer_browse(FileHandle(slcust_file_no, 1), code, fmsg("customers", 0), alpha ? 1 : 2, 99, "", 0, 0, 0,
                          &customer))
        std::snprintf(at.buffer, 9, "%.8s", alpha ? customer.alpha : customer.customer);
      return;
    }
    case LookUp::product: {
      char product[32];
      // The code is padded to 20 characters before the browse, so "BOLT" goes in followed by 16
      // spaces.
      std::snprintf(product, sizeof product, "%-20.20s", code);
      if (products_only_browse(product, 0)) std::snprintf(at.buffer, 21, "%.20s", product);
      return;
    }
    case LookUp::warehouse: {
      stkwh_rec warehouse{};
      if (warehouse_browse(FileHandle(stkwh_file, 1), code, &warehouse))
        std::snprintf(at.buffer, 3, "%.2s", warehouse.warehouse);
      return;
    }
    case LookUp::product_group:
      if (product_group_lookup(code)) std::snprintf(at.buffer, 11, "%.10s", code);
      return;
    case LookUp::none:
      fpopmsg("no_browse", 0);
      return;
  }
}

// Input over the bindings until F1 (0) or an F9 whose checks pass (1); F6
// calls more when given.
using RangeCheck = range_fault (*)(const tplan_selection&);
int ranges_input(const char* form, std::vector<Binding>& list, RangeCheck check, const tplan_selection& selection,
                 const std::function<void()>& more, const std::function<bool()>& extra_check) {
  // The 1-based cursor field, kept across turns so that input resumes where the operator was or at
  // the field in fault.
  int at = 1;
  for (;;) {
    // The form is selected again on each turn because the F6 callback opens and closes another
    // one.
    useform(form);
    bind_fields(list);
    newget(static_cast<int>(list.size()), at, 1);
    const int pressed = *Getfnkey();
    const int count = static_cast<int>(list.size());
    // A number outside 1 to count is ignored; the lookup below indexes the list with at - 1 and
    // relies on this range.
    if (*Getfieldnum() >= 1 && *Getfieldnum() <= count) at = *Getfieldnum();
    // Leaves before any check and undoes nothing, so a caller that wants the old values must
    // restore them itself.
    if (pressed == fkey::abandon) return 0;
    if (pressed == fkey::lookup) {
      look_up(list[static_cast<std::size_t>(at) - 1]);
      continue;
    }
    // Without a callback F6 falls through to the next test and just starts another turn.
    if (pressed == fkey::f6 && more) {
      more();
      continue;
    }
    if (pressed != fkey::accept) continue;
    // The selection is the one the bindings write into, so the check sees the values as typed. A
    // null message means no fault.
    const range_fault fault = check(selection);
    if (fault.message) {
      fpopmsg(fault.message, 0);
      at = planning_selection_screen_field_number(list, fault);
      continue;
    }
    // Reached when the ranges have passed; the extra check shows its own message, and the cursor
    // stays where it was.
    if (extra_check && !extra_check()) continue;
    return 1;
  }
}

}  // namespace

int more_ranges_screen(tplan_selection* selection) {
  // The whole selection is kept, as the fields edit it in place and abandoning has to undo them
  // all.
  const tplan_selection on_entry = *selection;
  openform(kMore);
  const bool further_groups = UsingDA0512() != 0;
  // The further groups get prompts and fields under the same switch, so the two stay in step.
  const int prompts = further_groups ? product_group_ranges + further_group_ranges : product_group_ranges;
  for (int group = 0; group < prompts; ++group) {
    // The message takes the capital letter and the field name the small one: group 2 puts the
    // prompt for "C" into product_grp_promptc.
    char field[32], letter[2] = {static_cast<char>('A' + group), '\0'};
    std::snprintf(field, sizeof field, "product_grp_prompt%c", 'a' + group);
    putfield(kMore, field, fmsg("product_grp_prompt", letter, 0), 0);
  }
  std::vector<Binding> list;
  add_range(list, "req_date_from", "req_date_to", selection->req_date, 0, "S8");
  for (int i = 0; i < order_analysis_ranges; ++i)
    add_range(list, "order_anal_from", "order_anal_to", selection->order_analysis[i], i + 1, "S10");
  add_range(list, "warehouse_from", "warehouse_to", selection->warehouse, 0, "S2", LookUp::warehouse);
  add_range(list, "product_from", "product_to", selection->product, 0, "S20", LookUp::product);
  for (int i = 0; i < product_group_ranges; ++i)
    add_range(list, "product_grp_from", "product_grp_to", selection->product_group[i], i + 1, "S10",
              LookUp::product_group);
  // Each further group has field names of its own, hence occurrence 0 rather than a running
  // number.
  for (int i = 0; further_groups && i < further_group_ranges; ++i)
    add_range(list, further_group_field(i, false), further_group_field(i, true), selection->further_group[i], 0,
              "S10", LookUp::product_group);
  fkeys(fmsg("list_129", 0), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  const int accepted = ranges_input(kMore, list, more_ranges_fault, *selection, nullptr, nullptr);
  if (!accepted) *selection = on_entry;
  closform(kMore);
  return accepted;
}

int batch_selection_screen(tpexpb_rec& batch, tplan_selection* selection, bool new_batch) {
  clear_selection(selection);
  std::snprintf(selection->batch_desc, sizeof selection->batch_desc, "%.40s", batch.description);
  // A batch without a plan day gets today's. gettime fills the system date that the next two lines
  // read.
  if (batch.plan_day <= 0) {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    batch.plan_day = datchk(Getsysdate());
    // The stored weekday is day_of_week plus one; plan_date_check uses the same rule, and
    // weekday_text below is given the stored value.
    batch.plan_weekday = day_of_week(Getsysdate()) + 1;
  }
  // These texts are bound to fields, so they have to live until ranges_input returns.
  char batch_number[9], plan_day_text[16], plan_date[10];
  std::snprintf(batch_number, sizeof batch_number, "%.8s", batch.batch);
  std::snprintf(plan_day_text, sizeof plan_day_text, "%.15s", weekday_text(batch.plan_weekday).c_str());
  datconv(plan_date, batch.plan_day);
  closform(kProgramForm);  // the ranges take the whole screen
  openform(kFirst);
  putfield(kFirst, "batch_number", batch_number, 0);
  std::vector<Binding> list;
  list.push_back({"trans_plan_day", 0, plan_day_text, "S15", LookUp::none, nullptr, true});
  // The plan date is shown here for an existing batch and entered further down for a new one. Both
  // use the same buffer, so plan_date_check reads it either way.
  if (!new_batch) list.push_back({"trans_plan_date", 0, plan_date, "S8", LookUp::none, nullptr, true});
  list.push_back({"batch_desc", 0, selection->batch_desc, "S40"});
  add_range(list, "order_no_from", "order_no_to", selection->order, 0, "S10", LookUp::order);
  add_range(list, "cust_order_from", "cust_order_to", selection->cust_order, 0, "S20");
  add_range(list, "status_from", "status_to", selection->status, 0, "S1");
  add_range(list, "carrier_from", "carrier_to", selection->carrier, 0, "S10", LookUp::narrative, "003");
  add_range(list, "del_meth_from", "del_meth_to", selection->del_meth, 0, "S10", LookUp::narrative, "002");
  add_range(list, "region_from", "region_to", selection->region, 0, "S6");
  add_range(list, "territory_from", "territory_to", selection->territory, 0, "S6");
  add_range(list, "ind_class_from", "ind_class_to", selection->ind_class, 0, "S6");
  add_range(list, "zone_from", "zone_to", selection->zone, 0, "S10");
  add_range(list, "priority_from", "priority_to", selection->priority, 0, "S1");
  add_range(list, "account_from", "account_to", selection->account, 0, "S8", LookUp::account);
  add_range(list, "alpha_from", "alpha_to", selection->alpha, 0, "S8", LookUp::alpha);
  if (new_batch) list.push_back({"trans_plan_date", 0, plan_date, "S8"});
  // Indexed by the analysis range, so it needs an entry for each one: range 0 is occurrence 1 on
  // the form and looks up type "011".
  static const char* const analysis_types[] = {"011", "012", "013"};
  for (int i = 0; i < customer_analysis_ranges; ++i)
    add_range(list, "analcode_from", "analcode_to", selection->customer_analysis[i], i + 1, "S10",
              LookUp::narrative, analysis_types[i]);
  fkeys(fmsg("list_1269", 0), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, 0);
  const auto more = [&] {
    // The result can be ignored because the second screen restores the selection itself when
    // abandoned. It also replaces the key line and the active keys, so both are set again
    // afterwards.
    more_ranges_screen(selection);
    fkeys(fmsg("list_1269", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, 0);
  };
  const auto plan_date_check = [&] {
    const long day = datchk(plan_date);
    if (day <= 0) {
      fpopmsg("plan_date_invalid", 0);
      return false;
    }
    // An existing batch keeps its day and weekday; its date is checked but not written.
    if (!new_batch) return true;
    batch.plan_day = day;
    batch.plan_weekday = day_of_week(plan_date) + 1;
    return true;
  };
  const int accepted = ranges_input(kFirst, list, first_screen_fault, *selection, more, plan_date_check);
  // The description reaches the batch on acceptance alone, cut or padded with spaces to 40
  // characters.
  if (accepted) std::snprintf(batch.description, sizeof batch.description, "%-40.40s", selection->batch_desc);
  closform(kFirst);
  openform(kProgramForm);
  return accepted;
}
