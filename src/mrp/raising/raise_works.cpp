// Works orders raised from planned works records: the header prepared from
// the record, the order made by the works-order creation, its result turned
// into counters, messages and fatal stops.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/raising/mr_mrp_orders.h"
#include "src/mrp/raising/planned_texts.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/subcontract/sc_orders.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

void raise_wo_put(void* row, std::size_t offset, int width, const std::string& text) {
  std::snprintf(static_cast<char*>(row) + offset, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width,
                text.c_str());
}

// The header of the works order, from the planned record, with its project
// extension blank.
void raise_wo_header(const mr_raise_run& run, bmwoh_rec* header, bmwoh_xstruct* extension) {
  const mr_planned_record& r = run.record;
  ws_wo_header_init(header, extension);
  raise_wo_put(header, 0, 10, field_text(r.order_number, 10));
  raise_wo_put(header, 12, 22, mr_raise_stock_key(r));
  if (run.answers.order_date[0] == 'r' && r.order_day > run.today) {
    char start[12];
    raise_wo_put(header, 230, 9, datconv(start, r.order_day));
  }
  raise_wo_put(header, 240, 9, mr_raise_due_text(r));
  raise_wo_put(header, 36, 10, fmsg("mrp_flag", 0));
  raise_wo_put(header, 362, 10, field_text(r.tag_reference, 10));
  header->quantity_required = r.stock_quantity;
  raise_wo_put(header, 818, 1, "N");
}

enum class raise_wo_effect { made, rejected, uncounted, stock_locked, fatal };

// What a result code of the creation causes, and its message.
raise_wo_effect raise_wo_effect_of(int code, const std::string& number, const std::string& key, std::string* message) {
  const std::string code_text = std::to_string(code);
  switch (code) {
    case wo_create::ok: return raise_wo_effect::made;
    case wo_create::duplicate_order: *message = fmsg("duplicate_order", number.c_str(), key.c_str(), 0); return raise_wo_effect::rejected;
    case wo_create::phantom_assembly: *message = fmsg("phantom_assembly", key.c_str(), 0); return raise_wo_effect::uncounted;
    case wo_create::blank_assembly: *message = fmsg("blank_assembly", number.c_str(), key.c_str(), 0); return raise_wo_effect::rejected;
    case wo_create::stock_missing: *message = fmsg("stock_missing", number.c_str(), key.c_str(), 0); return raise_wo_effect::rejected;
    case wo_create::zero_requirement: *message = fmsg("zero_requirement", number.c_str(), key.c_str(), 0); return raise_wo_effect::rejected;
    case wo_create::bad_order_date:
    case wo_create::bad_due_date:
    case wo_create::bad_status:
    case wo_create::bad_stock_flag:
    case wo_create::no_valid_line:
      *message = fmsg("error_with", key.c_str(), number.c_str(), code_text.c_str(), 0);
      return raise_wo_effect::rejected;
    case wo_create::stock_locked:
      if (MasterOrDA0651()) {
        *message = fmsg("stock_locked", key.c_str(), 0);
        return raise_wo_effect::stock_locked;
      }
      [[fallthrough]];
    case -2:
    case wo_create::number_series:
    case wo_create::assembly_stock:
      *message = fmsg("file_error", number.c_str(), key.c_str(), code_text.c_str(), 0);
      return raise_wo_effect::fatal;
    case wo_create::bad_levels: *message = fmsg("key_invalid", "BMLEVELS", 0); return raise_wo_effect::fatal;
    default: break;
  }
  static const char* const tables[] = {"sysdir.m", "bmwoh.m", "bmwod.m",  "bmmat.m", "bmassh.m",
                                       "bmassd.m", "stock.m", "bmassc.m", "bmwoc.m"};
  if (code <= -112 && code >= -120) {
    *message = fmsg("cannot_open", tables[-112 - code], 0);
    return raise_wo_effect::fatal;
  }
  *message = fmsg("undefined_error", key.c_str(), number.c_str(), code_text.c_str(), 0);
  return raise_wo_effect::rejected;
}

// Makes the works order of the planned record in hand: the creation's code.
int raise_wo_create(mr_raise_run& run, int caller_mode, char* number, int* lines) {
  bmwoh_rec header;
  bmwoh_xstruct extension;
  raise_wo_header(run, &header, &extension);
  mr_raise_answers& a = run.answers;
  *lines = 0;
  // The batch run leaves the choice to the creation, afresh for every
  // record; the direct raise hands over what was chosen before its
  // transaction.
  char bom_kind = run.direct ? a.bom_kind : '\0';
  const char route_kind = run.direct ? a.route_kind : '\0';
  return mr_works_order_create(&header, &extension, lines, a.load_routes[0] == 'y' ? 1 : 0, 0, "mr_mrp_orders",
                               number, caller_mode, run.settings.bom_supersession, run.settings.route_supersession,
                               &bom_kind, a.superseding_bom, a.chosen_bom, route_kind, a.superseding_route,
                               a.chosen_route);
}

// The purchase orders of the new works order's subcontracted operations,
// in the record's transaction.
void raise_wo_subcontract_orders(const char* number) {
  const std::string order = field_text(number, 10);
  sc_orders_generate(order.c_str(), order.c_str(), "", "", "", "", "", "", sc_mode::mrp);
}

bool raise_wo_due_refused(mr_raise_run& run, std::string* message) {
  if (run.answers.no_due_date[0] != 'y' || run.record.day != 0) return false;
  char day_one[12];
  datconv(day_one, 1);
  *message = run.direct ? fmsg("date_due_zero_dw", day_one, 0)
                        : fmsg("date_due_zero_w", day_one, mr_raise_record_text(run.record).c_str(), 0);
  return true;
}

}  // namespace

void mr_raise_works_orders(mr_raise_run& run) {
  mr_raise_show(run, "progress", fmsg("creating_works", 0));
  char key[121] = "W";
  if (!mr_raise_position(run.planned_handle, key)) mr_raise_abort(run, fmsg("cannot_open", "mrmrpr.m", 0));
  mr_raise_counts pass = run.counts;
  // Whether the previous pass's transaction is still open to be committed:
  // a record whose work was undone has ended its own.
  bool pass_open = false;
  for (;;) {
    if (pass_open) mr_raise_pass_commit(run, pass, &mr_raise_counts::wo_rejected);
    pass = run.counts;
    if (dbi_beginx() < 0) mr_raise_abort(run, fmsg("no_transaction", 0));
    pass_open = true;
    if (!mr_raise_next_record(run, key, 'W')) break;
    mr_raise_count_read(run);
    if (mr_raise_skipped(run)) continue;
    std::string message;
    if (raise_wo_due_refused(run, &message)) {
      ++run.counts.wo_rejected;
      mr_raise_log_error(run, message);
      continue;
    }
    char number[11] = {};
    int lines = 0;
    const int code = raise_wo_create(run, 0, number, &lines);
    const std::string product_key = mr_raise_stock_key(run.record);
    const std::string order = field_text(number, 10);
    switch (raise_wo_effect_of(code, order, product_key, &message)) {
      case raise_wo_effect::made: break;
      case raise_wo_effect::uncounted: continue;
      case raise_wo_effect::rejected:
        // What the creation wrote before it gave up (the header, some lines
        // and their allocations, the number) goes with the record's
        // transaction: the record stays and is raised whole another time.
        dbi_abortx();
        pass_open = false;
        ++run.counts.wo_rejected;
        mr_raise_log_error(run, message);
        continue;
      case raise_wo_effect::stock_locked:
        dbi_abortx();
        pass_open = false;  // the next pass begins afresh
        mr_raise_log_error(run, message);
        ++run.counts.wo_rejected;
        continue;
      case raise_wo_effect::fatal: mr_raise_abort(run, message);
    }
    ++run.counts.wo_raised;
    run.counts.wo_lines += lines;
    if (run.settings.copy_texts && !mr_copy_text_to_wo(&run.record, number)) {
      dbi_failx("the planned text could not be carried over");
      mr_raise_log_error(run, fmsg("planned_not_erased", product_key.c_str(), 0));
      continue;
    }
    if (UsingDA0553() && (run.answers.kinds & mr_kind::purchase)) raise_wo_subcontract_orders(number);
    mr_raise_settle_locked(run);  // read again under lock before it goes
  }
  mr_raise_pass_commit(run, pass, &mr_raise_counts::wo_rejected);
  for (const char* field : {"progress", "requirement", "order", "error"}) mr_raise_show(run, field, "");
}

void mr_raise_direct_works_choose(mr_raise_run& run) {
  mr_raise_answers& a = run.answers;
  std::string refused;
  if (a.bom_kind != 0 || raise_wo_due_refused(run, &refused)) return;
  bmwoh_rec header;
  bmwoh_xstruct extension;
  raise_wo_header(run, &header, &extension);
  mr_works_order_choose(&header, a.load_routes[0] == 'y' ? 1 : 0, run.settings.bom_supersession,
                        run.settings.route_supersession, &a.bom_kind, a.superseding_bom, &a.route_kind,
                        a.chosen_route);
  std::snprintf(a.superseding_route, sizeof a.superseding_route, "%s", a.chosen_route);
}

void mr_raise_direct_works(mr_raise_run& run) {
  *Get_bkgflag() = -1;
  std::snprintf(run.answers.background, sizeof run.answers.background, "y");
  run.answers.kind_choice[0] = '\0';
  std::string message;
  if (raise_wo_due_refused(run, &message)) {
    *Get_bkgflag() = 0;
    run.direct_message = message;
    return;
  }
  char number[11] = {};
  int lines = 0;
  const int code = raise_wo_create(run, 99, number, &lines);
  std::snprintf(run.out, sizeof run.out, "W%-10.10s", number);
  *Get_bkgflag() = 0;
  const std::string product_key = mr_raise_stock_key(run.record);
  switch (raise_wo_effect_of(code, field_text(number, 10), product_key, &message)) {
    case raise_wo_effect::made: break;
    case raise_wo_effect::stock_locked:
      // The caller's transaction holds the work done: it is marked failed.
      dbi_failx("a stock row was held by another user");
      run.direct_message = message;
      return;
    case raise_wo_effect::fatal: aborterr(message.c_str());
    case raise_wo_effect::rejected:
      // Nothing of a works order that could not be made whole stands.
      dbi_failx("the works order could not be made");
      run.direct_message = message;
      return;
    default: run.direct_message = message; return;
  }
  if (run.settings.copy_texts && !mr_copy_text_to_wo(&run.record, number)) {
    dbi_failx("the planned text could not be carried over");
    run.direct_message = fmsg("planned_not_erased", product_key.c_str(), 0);
    return;
  }
  if (UsingDA0553()) raise_wo_subcontract_orders(number);
  if (!mr_raise_settle(run)) {
    dbi_failx("the planned record could not be erased");
    run.direct_message = fmsg("planned_not_erased", product_key.c_str(), 0);
    return;
  }
  run.result = 2;
  ++run.counts.wo_raised;
  ++run.counts.wo_lines;
}
