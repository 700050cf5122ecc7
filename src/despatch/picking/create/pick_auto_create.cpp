// The automatic creation of a picking list from order entry.
#include "src/despatch/picking/create/pick_auto_create.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/create/pick_create_run.h"
#include "src/despatch/picking/pick_list_number.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/create/pick_selection.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/orderentry/completion/order_end_key.h"

namespace {

constexpr const char* pick_auto_create_source = "src/despatch/picking/create/pick_auto_create.cpp";
constexpr const char* pick_auto_create_options_form = "auto_options";
constexpr int first_print_field = 4;  // "print_despatch" follows "print_list" at 3
constexpr int auto_rolled_back = -6;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool queue_kept(const pick_run& run) { return run.queue_method[0] == 'L' || run.queue_method[0] == 'F'; }

// show_batches as an answer: "x" (not known yet) shows as empty.
char known_batches(const pick_run& run) { return run.show_batches == 'x' ? '\0' : run.show_batches; }
char yes_or_no(char answer) { return lower(answer) == 'y' ? 'y' : 'n'; }

void open_queue_tables(pick_run& run) { run.gosub.call("jump_open_queue", [&] { jump_open_queue(run); }); }

void release_headers(pick_run& run) { run.status = dbi_unlock(run.ophead_handle, 0); }

// The answers of the form "create" without the combined option form. The
// warehouse answer sets the separation; a batch answer other than "y" shows
// no batches, so that rows are never written for batches with the queue
// tables closed.
void create_answers(pick_run& run) {
  char separate[2] = {run.separate_wh, '\0'};
  char batches[2] = {known_batches(run), '\0'};
  run.status = openform("create");
  WRecordSourceLocation("GETFIELD", pick_auto_create_source, __LINE__);
  getfield("create", 1, 1, "separate_wh", separate, "S1", "show_batches", batches, "S1", 0);
  run.separate_wh = separate[0];
  run.separate_wh_flag = lower(run.separate_wh) == 'y' ? -1 : 0;
  run.show_batches = yes_or_no(batches[0]);
}

// The answers of the form "print_options" without the combined option form.
void print_answers(pick_run& run) {
  char list[2] = {run.print_list, '\0'}, by_order[2] = {run.sep_by_order, '\0'};
  char notes[2] = {run.print_despatch, '\0'}, services[2] = {run.services, '\0'};
  using screen_detail::to_arg;
  std::vector<screen_detail::Arg> fields = {to_arg("print_list"), to_arg(list), to_arg("S1")};
  if (run.da0450_on) fields.insert(fields.end(), {to_arg("sep_by_order"), to_arg(by_order), to_arg("S1")});
  fields.insert(fields.end(), {to_arg("print_despatch"), to_arg(notes), to_arg("S1"), to_arg("services"),
                               to_arg(services), to_arg("S1"), to_arg(0)});
  run.status = openform("print_options");
  WRecordSourceLocation("GETFIELD", pick_auto_create_source, __LINE__);
  getfield_list("print_options", 1, 1, fields);
  closform("print_options");
  run.print_list = list[0];
  if (run.da0450_on) run.sep_by_order = by_order[0];
  run.print_despatch = notes[0];
  run.services = services[0];
}

// The answers of the form "auto_options" bound one by one.
struct auto_answers {
  char separate_wh[2], services[2], print_list[2], print_despatch[2], include_services[2], show_batches[2];
};

void pick_auto_create_bind(pick_run& run, const char* field, char* buffer) {
  AccessScreen(bindkind::input, nullptr, nullptr, ++run.auto_field, field, 0, buffer, "L1", 0, 0);
}

void bind_auto_options(pick_run& run, auto_answers& a) {
  pick_auto_create_bind(run, "separate_wh", a.separate_wh);
  pick_auto_create_bind(run, "services", a.services);
  pick_auto_create_bind(run, "print_list", a.print_list);
  pick_auto_create_bind(run, "print_despatch", a.print_despatch);
  if (run.update_mode == 0) {
    putfield(pick_auto_create_options_form, "service_prompt", fmsg("service_prompt", 0), 0);
    pick_auto_create_bind(run, "include_services", a.include_services);
  }
  if (queue_kept(run) && run.update_mode == 0) {
    putfield(pick_auto_create_options_form, "batch_prompt", fmsg("batch_prompt_nc", 0), 0);
    pick_auto_create_bind(run, "show_batches", a.show_batches);
  } else {
    run.show_batches = 'n';
  }
}

// The combined option form: only "d" or "s" lets the operator leave it.
void auto_options(pick_run& run) {
  run.auto_field = 0;
  run.auto_start_field = 1;
  run.auto_first_input = 1;
  run.status = openform(pick_auto_create_options_form);
  useform(pick_auto_create_options_form);
  usekey(pick_auto_create_options_form, 0);
  usekey(pick_auto_create_options_form, fkey::abandon, "", fkey::accept, "", 0);
  auto_answers a = {{run.separate_wh, '\0'},   {run.services, '\0'},         {run.print_list, '\0'},
                    {run.print_despatch, '\0'}, {run.include_services, '\0'}, {known_batches(run), '\0'}};
  bind_auto_options(run, a);
  allowkey(0);
  do {
    if (!run.auto_first_input) *Getfieldnum() = run.auto_start_field;
    WRecordSourceLocation("NEWGET", pick_auto_create_source, __LINE__);
    newget(run.auto_field, run.auto_start_field, run.auto_first_input);
    run.separate_wh = a.separate_wh[0];
    run.services = a.services[0];
    run.print_list = a.print_list[0];
    run.print_despatch = a.print_despatch[0];
    if (run.update_mode == 0) run.include_services = a.include_services[0];
    if (queue_kept(run) && run.update_mode == 0) run.show_batches = yes_or_no(a.show_batches[0]);
    if (run.print_list != 'd' && run.print_list != 's') {
      run.auto_first_input = 0;
      run.auto_start_field = first_print_field;
      fpopmsg("bad_print_list_dn", 0);
      *Getfnkey() = fkey::none;
    } else {
      run.separate_wh_flag = run.separate_wh == 'y' ? -1 : 0;
    }
  } while (*Getfnkey() != fkey::abandon && *Getfnkey() != fkey::accept);
  usekey(pick_auto_create_options_form, 0);
  closform(pick_auto_create_options_form);
}

// The order named by the caller checked: read with lock and let go again.
void check_order(pick_run& run) {
  std::snprintf(run.header_row.order_no, sizeof run.header_row.order_no, "%.11s", run.caller_buffer.c_str());
  run.start_order = run.end_order = run.header_row.order_no;
  run.gosub.call("read_header", [&] { read_header(run); });
  release_headers(run);
}

// The order's own list when it has rows, else a new number; false (with
// auto_result set and the headers let go) when neither can be had.
bool take_list_number(pick_run& run) {
  if (run.update_mode != 0) {
    run.gosub.call("set_list", [&] { set_list(run); });
    if (*Getfnkey() != fkey::abandon) return true;
    release_headers(run);
    run.auto_result = -5;
    return false;
  }
  run.gosub.call("gen_list_key", [&] { gen_list_key(run); });
  if (run.status >= 0) return true;
  // The series held by another user past the run's bound tells the caller
  // the same as an order that is held.
  const bool series_held = run.status == dbstatus::locked;
  release_headers(run);
  run.auto_result = series_held ? -1 : -4;
  return false;
}

}  // namespace

void jump_auto_create(pick_run& run) {
  run.gosub.enter("jump_auto_create");
  run.gosub.call("auto_create", [&] { auto_create(run); });
}

void auto_create(pick_run& run) {
  run.gosub.enter("auto_create");
  run.action = 'c';
  if (order_ended_by_f10()) {
    run.action = 'r';
    clear_order_end_key();
  }
  const bool group = despatch_group_run(run);
  run.all_or_selected = group ? 'b' : 'i';
  const bool combined_form = UsingDA0764() != 0;
  if (!combined_form) create_answers(run);
  if (!queue_kept(run)) run.show_batches = 'n';
  closform("create");
  open_queue_tables(run);
  if (!group) {
    check_order(run);
    if (run.auto_result < 0) return;
  }
  bool known = false;
  run.gosub.call("set_update", [&] {
    run.gosub.enter("set_update");
    known = set_update(run);
  });
  if (!known) {
    run.auto_result = -4;
    return;
  }
  if (combined_form) {
    auto_options(run);
    if (*Getfnkey() == fkey::abandon) return;
    open_queue_tables(run);
  }
  if (!take_list_number(run)) return;
  if (!combined_form) print_answers(run);
  if (!pick_begin(run)) {
    release_headers(run);
    run.auto_result = auto_rolled_back;
    return;
  }
  run.gosub.call("do_create", [&] { do_create(run); });
  release_headers(run);
  const bool committed = pick_end(run);
  run.auto_result = committed ? 0 : auto_rolled_back;
}
