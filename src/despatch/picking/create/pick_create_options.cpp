// The create options: the form "create" and the orders by mode.
#include "src/despatch/picking/create/pick_create_options.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/screens/main_form.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/create/pick_batch_entry.h"
#include "src/despatch/picking/create/pick_individual.h"
#include "src/despatch/picking/lines/pick_line_display.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/picking/pick_list_number.h"
#include "src/despatch/picking/pick_print_options.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_reads.h"

namespace {

constexpr const char* pick_create_options_form = "create";
constexpr const char* pick_create_options_source = "src/despatch/picking/create/pick_create_options.cpp";

char pick_create_options_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool pick_create_options_yes_or_no(char c) { return pick_create_options_lower(c) == 'y' || pick_create_options_lower(c) == 'n'; }

// The answers of the form while it takes input, each a one-letter text
// loaded from the run state and stored back after every input.
// The typed mode as the run's own letter of it, whatever its case ("I" is
// "i", as the action menu takes "c" for "C"); any other letter as typed.
char mode_letter(const pick_run& run, char typed) {
  for (const char letter : {run.range_mode, run.batch_mode, run.individual_mode})
    if (pick_create_options_lower(letter) == pick_create_options_lower(typed)) return letter;
  return typed;
}

struct pick_options_create_answers {
  char mode[2] = "";
  char separate[2] = "";
  char services[2] = "";
  char batches[2] = "";
  char backs[2] = "";
  char request[2] = "";

  explicit pick_options_create_answers(const pick_run& run)
      : mode{run.all_or_selected, '\0'},
        separate{run.separate_wh, '\0'},
        services{run.include_services, '\0'},
        batches{run.show_batches, '\0'},
        backs{run.include_backs, '\0'},
        request{run.req_type, '\0'} {}

  void store(pick_run& run) const {
    run.all_or_selected = mode_letter(run, mode[0]);
    run.separate_wh = separate[0];
    run.include_services = services[0];
    run.show_batches = batches[0];
    run.include_backs = backs[0];
    run.req_type = request[0];
  }
};

bool shows_batches(const pick_run& run) {
  const char method = static_cast<char>(std::toupper(static_cast<unsigned char>(run.queue_method.c_str()[0])));
  return method == 'L' || method == 'F';
}

void pick_create_options_bind(int& count, const char* field, char* buffer, const char* format) {
  AccessScreen(bindkind::input, nullptr, nullptr, ++count, field, 0, buffer, format, 0, 0);
}

// Binds the fields of "create" by the queue method and the switches; the
// number of fields bound. Service lines are taken as typed ("L1"): a "Y1"
// entry is raised to upper case, which the lower-case test below refuses.
int bind_create(pick_run& run, pick_options_create_answers& answers) {
  int count = 0;
  pick_create_options_bind(count, "all_or_selected", answers.mode, "L1");
  pick_create_options_bind(count, "separate_wh", answers.separate, "S1");
  pick_create_options_bind(count, "include_services", answers.services, "L1");
  if (shows_batches(run)) {
    putfield(pick_create_options_form, "batch_prompt", fmsg("batch_prompt", 0), 0);
    pick_create_options_bind(count, "show_batches", answers.batches, "S1");
  } else {
    run.show_batches = answers.batches[0] = 'n';
  }
  if (run.back_orders_on) {
    getinitval(pick_create_options_form, "include_backs", answers.backs, 2);
    putfield(pick_create_options_form, "include_backs_prompt", fmsg("back_prompt", 0), 0);
    pick_create_options_bind(count, "include_backs", answers.backs, "Y1");
  }
  if (UsingDA0432()) {
    putfield(pick_create_options_form, "req_type_msg", fmsg("req_type_msg", 0), "req_type_opts_msg", fmsg("req_type_opts_msg", 0), 0);
    pick_create_options_bind(count, "req_type", answers.request, "U1");
  }
  return count;
}

// The checks of an accepted "create": the field to resume at with its
// message shown, or null when all passed.
const char* refused_create_field(pick_run& run) {
  const char mode = run.all_or_selected;
  const char* field = nullptr;
  const char* message = nullptr;
  if (mode == '\0' || (mode != run.range_mode && mode != run.batch_mode && mode != run.individual_mode)) {
    field = "all_or_selected", message = "bad_select";
  } else if (!pick_create_options_yes_or_no(run.separate_wh)) {
    field = "separate_wh", message = "bad_separate";
  } else {
    run.separate_wh_flag = pick_create_options_lower(run.separate_wh) == 'y' ? -1 : 0;
    if (!pick_create_options_yes_or_no(run.show_batches))
      field = "show_batches", message = "bad_show_batches";
    else if (run.include_services != 'y' && run.include_services != 'n')
      field = "include_services", message = "val_err_yes_no";
    else if (UsingDA0432() && !field_exists(pick_create_options_form, "req_type"))
      run.req_type = 'E';
    else if (UsingDA0432() && !is_eib_code(std::string(1, run.req_type).c_str()))
      field = "req_type", message = "invalid_req_type";
  }
  if (message) fpopmsg(message, 0);
  return field;
}

// The options of "create" until F9 with all checks passed (true) or F1.
bool ask_create(pick_run& run, int& resume) {
  for (;;) {
    useform(pick_create_options_form);
    fkeys(fmsg("fkeys_1", 0), 0);
    pick_options_create_answers answers(run);
    const int count = bind_create(run, answers);
    *Getfieldnum() = resume;
    WRecordSourceLocation("NEWGET", pick_create_options_source, __LINE__);
    newget(count, resume, run.first_input);
    run.first_input = 0;
    resume = *Getfieldnum();
    answers.store(run);
    picking_statics().include_backs_flag = pick_create_options_lower(run.include_backs) == 'y' ? 1 : 0;
    const int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    if (key != fkey::accept) {
      bell();
      continue;
    }
    if (const char* field = refused_create_field(run)) {
      resume = getfieldno(field, 0);
      continue;
    }
    return true;
  }
}

// The run's order range from the batch: its lowest and highest order.
void batch_order_range(pick_run& run) {
  const int first = run.batch_first;
  run.start_order = run.end_order = field_text(run.batch_orders[first], 10);
  for (int i = first + 1; i < first + run.batch_count; ++i) {
    const std::string order = field_text(run.batch_orders[i], 10);
    if (_scomp(run.start_order.c_str(), order.c_str()) > 0) run.start_order = order;
    if (_scomp(run.end_order.c_str(), order.c_str()) < 0) run.end_order = order;
  }
}

bool abandoned() { return *Getfnkey() == fkey::abandon; }

void ask_list(pick_run& run) { run.gosub.call("get_list", [&] { get_list(run); }); }
void ask_print_options(pick_run& run) { run.gosub.call("get_opts", [&] { get_opts(run); }); }

// Range mode: false to go back to "create". After the ranges an abandoned
// list number or print options still end the options (the action menu
// follows).
bool range_orders(pick_run& run) {
  run.gosub.call("ask_create_ranges", [&] { ask_create_ranges(run); });
  if (abandoned()) return false;
  ask_list(run);
  if (!abandoned()) ask_print_options(run);
  return true;
}

// Batch mode: false to go back to "create".
bool batch_orders(pick_run& run) {
  run.gosub.call("enter_batch", [&] { enter_batch(run); });
  if (abandoned() || run.batch_count <= 0) return false;
  batch_order_range(run);
  ask_list(run);
  if (abandoned()) return false;
  ask_print_options(run);
  return true;
}

// Individual mode: false to go back to "create". An order already on a list
// takes that list; otherwise the list number is asked and the order is the
// run's only order. The form "individual" is closed on every way out.
bool individual_order(pick_run& run) {
  run.gosub.call("get_so", [&] { get_so(run); });
  if (!abandoned()) run.gosub.call("get_details", [&] { get_details(run); });
  if (!abandoned()) {
    if (run.update_mode != 0) {
      run.gosub.call("set_list", [&] { set_list(run); });
    } else {
      ask_list(run);
      run.start_order = run.end_order = pick_order_number(run);
    }
    if (!abandoned()) ask_print_options(run);
  }
  closform("individual");
  return !abandoned();
}

}  // namespace

void get_create(pick_run& run) {
  run.gosub.enter("get_create");
  run.status = openform(pick_create_options_form);
  int resume = 1;
  run.first_input = 1;
  run.include_backs = 'N';
  for (;;) {
    if (!ask_create(run, resume)) {
      closform(pick_create_options_form);
      *Getfnkey() = fkey::abandon;
      return;
    }
    const char mode = run.all_or_selected;
    const bool go_on = mode == run.range_mode ? range_orders(run)
                       : mode == run.batch_mode ? batch_orders(run)
                                                : individual_order(run);
    if (go_on) break;
  }
  const int key = *Getfnkey();
  fkeys("", 0);
  closform(pick_create_options_form);
  run.gosub.call("jump_open_queue", [&] { jump_open_queue(run); });
  *Getfnkey() = key;
}
