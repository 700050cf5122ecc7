// Despatch confirmation: the run's start and the dispatch of its modes.
#include "src/despatch/confirmation/despatch_confirm.h"

#include <memory>
#include <optional>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "src/despatch/ascii_file/ascii_order_run.h"
#include "src/despatch/bulk/bulk_despatch.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_main_loop.h"
#include "src/despatch/confirmation/order/despatch_named_order.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/release/upper_calls.h"

namespace {

// Mode "B": the bulk run, which ends the program (its status says whether
// a failure kept orders from despatch).
[[noreturn]] void despatch_bulk(despatch_run& run) {
  run.bulk_mode = -1;
  run.gosub.call("opbdesp", [&] { opbdesp(run); });
  despatch_finish(despatch_exit_status(run));
}

}  // namespace

int despatch_confirm(const char* run_mode, const char* order_no, const char* file_name) {
  SysKeysHeld held_keys;  // the run's settings, read once
  const auto run = std::make_unique<despatch_run>();
  if (std::optional<int> refusal = despatch_start_up(*run, run_mode, order_no, file_name)) return *refusal;
  run->first_confirm = -1;
  int result = 0;
  if (run->run_mode == "N") {
    run->gosub.call("opndesp", [&] { opndesp(*run); });
    dbi_unlock(run->ophead_handle, 0);
    lp_unlock(1, lp_record::order_header);
    // An order number of the caller's that is not on file refuses the
    // argument; despatch by pick list made its order ready, so there it is a
    // failure of the run as any other refusal.
    const bool argument_refused = run->order_missing && !run->pick_list_order && !dbi_storage_failure();
    result = argument_refused ? exit_status::refused : despatch_exit_status(*run);
  } else if (run->run_mode == "B") {
    despatch_bulk(*run);
  } else if (!run->run_mode.empty() && run->run_mode[0] == 'A') {
    ascii_import_ctx context{};
    context.file_name = run->file_name.c_str();
    context.file = run->ascii_file;
    run->ascii = &context;
    run->gosub.call("opadesp", [&] { opadesp(*run); });
    run->ascii = nullptr;
    result = context.error_flag;
  } else if (run->run_mode.empty() || run->run_mode == "I") {
    result = despatch_main_loop(*run);
  }
  restapp(run->saved_app);
  return result;
}

namespace {
// A despatch group run confirms its orders through this.
[[maybe_unused]] const bool despatch_confirm_registered =
    release_upper_calls().despatch_confirm.provide(despatch_confirm);
}  // namespace
