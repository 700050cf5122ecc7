// The picking-list program's entry and set-up.
#include "src/despatch/picking/op_pick_list.h"

#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/companies.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/create/pick_auto_create.h"
#include "src/despatch/picking/pick_action_menu.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/stock/stock_settings.h"

namespace {

// Starts a picking-list run, either on its own with tables and a screen opened here, or for a
// named caller whose open table handles it takes over. pick_run_start resets the run, reads the
// option switches and goes on to do_init, which reads the settings first because the table
// directories come from them. op_pick_list then calls the automatic creation, closes what
// end_automatic_run covers and returns run.auto_result. An empty caller_name is what marks a run
// of its own throughout.
constexpr const char* program_version = "6.123.1.6";

// The slash is added only where it is needed: "data/op" and "data/op/" both give
// "data/op/opdet.m", and an empty directory gives the bare table name.
std::string op_pick_list_in_directory(const std::string& directory, const char* table) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + table;
}

int op_pick_list_open_table(const std::string& directory, const char* table, int mode) {
  int handle = -1;
  AOpen(op_pick_list_in_directory(directory, table).c_str(), nullptr, mode, &handle, 0, 0);
  return handle;
}

// The mode letters come from the message texts, so they change with the wording of those messages.
char first_letter_of(const char* message_key) { return fmsg(message_key, nullptr)[0]; }

// The call fills fifteen texts, of which four are kept here. Each has room for 31 characters and
// its terminator, and a decimals text that is no number counts as 0.
void load_stock_settings(pick_run& run, int sysdir_handle) {
  char buffers[15][32] = {};
  LoadStockSettings(sysdir_handle, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5], buffers[6],
                    buffers[7], buffers[8], buffers[9], buffers[10], buffers[11], buffers[12], buffers[13],
                    buffers[14]);
  run.qty_decimals = std::atoi(buffers[0]);
  run.stock_dir = buffers[2];
  run.op_dir = buffers[4];
  run.queue_method = buffers[5];
}

// Needs op_dir and stock_dir, so load_stock_settings must have run before it.
void open_own_tables(pick_run& run) {
  run.ophead_handle = op_pick_list_open_table(run.op_dir, "ophead.m", 1);
  run.opdet_handle = op_pick_list_open_table(run.op_dir, "opdet.m", 1);
  run.opserv_handle = op_pick_list_open_table(run.op_dir, "opserv.m", 0);
  run.stock_handle = op_pick_list_open_table(run.stock_dir, "stock.m", 1);
  run.oppick_handle = op_pick_list_open_table(run.op_dir, "oppick.m", 1);
  if (UsingDA0282()) {
    run.links_on = -1;
    run.oporigx_handle = op_pick_list_open_table(run.op_dir, "oporigx.m", 0);
  }
  if (UsingDA0277()) {
    run.sections_on = -1;
    run.opsect_handle = op_pick_list_open_table(run.op_dir, "opsect.m", 0);
  }
}

// Only these five handles come from the caller. The tables behind links_on and sections_on are
// opened in open_own_tables alone, so neither switch is set on this path.
void take_caller_tables(pick_run& run, const pick_caller_handles& handles) {
  run.ophead_handle = handles.ophead;
  run.opdet_handle = handles.opdet;
  run.stock_handle = handles.stock;
  run.oppick_handle = handles.oppick;
  run.opserv_handle = handles.opserv;
}

void empty_create_ranges(pick_run& run) {
  run.start_warehouse.clear();
  run.end_warehouse.clear();
  run.start_assembly.clear();
  run.end_assembly.clear();
  for (int i = 0; i < 3; ++i) run.start_analysis[i].clear(), run.end_analysis[i].clear();
  // The delivery methods are held outside the run, so the fresh pick_run made in pick_run_start
  // does not empty them as it does the run's own fields.
  picking_statics().delivery_method_st.clear();
  picking_statics().delivery_method_end.clear();
}

// The end of an automatic run: the queue tables, the stock table unless the
// creation kept it, the despatch-hold check and the caller's application.
void end_automatic_run(pick_run& run) {
  // The two queue tables go as a pair: the one handle stands for both, and -1, set in do_init,
  // means there is nothing to close.
  if (run.stque_handle >= 0) {
    run.status = dbi_close(run.stque_handle, 0);
    run.status = dbi_close(run.stalloc_handle, 0);
    run.stque_handle = run.stalloc_handle = -1;
  }
  if (run.close_stock) run.status = dbi_close(run.stock_handle, 0);
  despatch_held_close(&run.hold_check);
  setapp("op", run.caller_name.c_str(), 10);
}

}  // namespace

void do_init(pick_run& run, const pick_caller_handles& handles) {
  run.gosub.enter("do_init");
  int sysdir_handle = -1;
  AOpen(sysdir_path(), nullptr, 0, &sysdir_handle, 0, 0);
  run.screen_title.clear();
  run.show_batches = 'x';
  run.stque_handle = -1;
  if (!run.despatch_notes) run.despatch_notes = print_despatch_note_request;
  // The settings, the hold check and the stock settings all read through sysdir_handle, so it is
  // closed only after them. The quantity format in turn needs the qty_decimals that
  // load_stock_settings has just set.
  pick_read_settings(run, sysdir_handle, run.da0450_on != 0);
  if (despatch_held_init(&run.hold_check, -1, -1, sysdir_handle) == 0) aborterr(fmsg("cant_open_custfile", nullptr));
  load_stock_settings(run, sysdir_handle);
  pick_quantity_format(run.qty_format, run.qty_decimals);
  run.status = dbi_close(sysdir_handle, 0);
  run.back_orders_on = UsingProject("DA0609") != 0;
  run.run_number = uniqueno();
  run.separate_wh_flag = -1;
  // Only a run of its own clears the screen and opens the form; under a caller the screen is left
  // alone here.
  if (run.caller_name.empty()) {
    open_own_tables(run);
    blkscn();
    run.status = openform("main");
    header(program_version, run.screen_title.c_str(), "", "");
  } else {
    take_caller_tables(run, handles);
  }
  run.batch_mode = first_letter_of("batch_mode");
  run.range_mode = first_letter_of("range_mode");
  run.individual_mode = first_letter_of("individual_mode");
  pick_sequence_start(run);
  empty_create_ranges(run);
}

void pick_run_start(pick_run& run, const char* caller_name, const char* caller_buffer,
                    const pick_caller_handles& handles) {
  // This must come first, as it discards whatever the run held before. A null name or buffer
  // becomes an empty text below.
  run = pick_run{};
  run.caller_name = caller_name ? caller_name : "";
  run.caller_buffer = caller_buffer ? caller_buffer : "";
  run.da0349_on = UsingDA0349();
  run.da0450_on = UsingDA0450();
  pick_statics& statics = picking_statics();
  // Zones need both the option and the system key; the key is not looked up when the option is
  // off.
  statics.zones_on = UsingDA0772() && SysKeyYes("STPICKZONE", "00") ? 1 : 0;
  statics.da0771_on = UsingDA0771();
  getco("OE", 0, 1);
  setapp("op", "op_pick_list", 10);
  run.gosub.call("do_init", [&] { do_init(run, handles); });
}

int op_pick_list(const char* caller_name, const char* caller_buffer, const pick_caller_handles& handles) {
  SysKeysHeld held_keys;  // the run's settings, read once
  pick_run run;
  pick_run_start(run, caller_name, caller_buffer, handles);
  if (run.caller_name.empty()) pick_passes(run);
  // Set before the creation, so that the stock table is closed at the end unless the flag has been
  // cleared by then. This holds for a stock handle taken from the caller as well.
  run.close_stock = -1;
  run.gosub.call("jump_auto_create", [&] { jump_auto_create(run); });
  end_automatic_run(run);
  return run.auto_result;
}

namespace {
// Completing an order in order entry prints its picking list through this.
[[maybe_unused]] const bool pick_list_registered = orderentry_upper_calls().pick_list.provide(op_pick_list);
}  // namespace
