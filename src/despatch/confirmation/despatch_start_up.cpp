// The start of a despatch-confirmation run.
#include "src/despatch/confirmation/despatch_start_up.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/companies.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/order_vat_checks.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/stock/stock_settings.h"
#include "src/stock/updates/alloc_diagnostics.h"

namespace {

// The tables of the run, as the table directory numbers them.
namespace despatch_file {
// Takes an empty run state to the point where orders can be despatched, or stops it.
// despatch_start_up sets the application, checks the mode, reads the settings, opens the tables
// and validates the ledger codes, with the helpers filling one despatch_run that later steps read.
// The order matters: the sysdir handle comes before the settings that take it, and stock_installed
// before the stock table is opened. Mode "A" hands the refusals of its own checks back as a return
// value; the refusals of the other modes, and those of the shared settings, end the run on the
// spot.
constexpr int sysdir = 0;
constexpr int opserv = 7;
constexpr int stock = 8;
constexpr int oplist = 12;
constexpr int slcust = 18;
constexpr int plsupp = 19;
constexpr int ophead = 44;
constexpr int opdet = 45;
constexpr int opdetl = 89;
constexpr int opheadl = 90;
}  // namespace despatch_file

// Compares entry "01" of the setting exactly, case included, so "in" does not pass for "IN".
bool start_up_value_is(const char* key, const char* value) { return std::strcmp(SysKeyValue(key, "01"), value) == 0; }

// The message, then the end of the run: a refused argument, or by default a
// setting the run cannot work with.
[[noreturn]] void start_up_refuse(const char* message_key, int status = exit_status::failed) {
  fpopmsg(message_key, 0);
  despatch_finish(status);
}

// Gives the handle of the table instance, or -1 when the open fails, so a negative handle in the
// run stands for a table that could not be opened.
int open_table(int file, int instance) {
  if (FileOpen(file, instance, 1) < 0) return -1;
  return FileHandle(file, instance);
}

// The ASCII file run: its own checks, each refusal told in the program log
// and returned. Empty when the file is open and the run goes on.
std::optional<int> start_ascii_run(despatch_run& run) {
  if (!UsingDA0414()) {
    printlog(fmsg("invalid_parameter", nullptr), nullptr);
    return -3;
  }
  if (UsingDA0398() && cost_keys_both_yes()) return -5;
  // The refusals above are made under the application set by despatch_start_up, the ones below
  // under this one. The caller restores the saved application after a refusal, so nothing is put
  // back here.
  setapp("op", "despatch_confirm_A", 0);
  ascii_log_start(run.file_name.c_str());
  if (!start_up_value_is("OPALLOCSER", "IN") && !start_up_value_is("OPALLOCSER", "OUT")) {
    printlog(fmsg("OPALLOCSER_IN_OUT", nullptr), nullptr);
    return -4;
  }
  // Opened after the settings have been checked, so those refusals leave no open file behind. The
  // open file is kept in the run.
  run.ascii_file = topen(rmc(run.file_name.c_str()), "r", 0);
  if (!run.ascii_file) {
    *Geterrcode() = -1;
    printlog(fmsg("ASCII_file_A_err", nullptr), run.file_name.c_str(), nullptr);
    return -1;
  }
  if (UsingDA0812() && UsingDA0545()) {
    char path[512];
    evalpath(path, SysKeyValue("STFILESDD", "01"), "stquea.m");
    AOpen(path, nullptr, 1, &run.stquea_handle, 0, 0);
  }
  return std::nullopt;
}

// The checks of the screen, named-order and bulk modes; each refusal ends
// the run. Mode "P" becomes "N" with its own back-order source and mode.
void check_other_modes(despatch_run& run) {
  // A reference, not a copy: once "P" has been changed to "N" below, mode reads "N" too. A test
  // for "P" must therefore stand before that assignment.
  const std::string& mode = run.run_mode;
  if (UsingDA0740() && mode == "B") start_up_refuse("no_bulk", exit_status::refused);
  if (mode != "B" && mode != "N" && mode != "P" && mode != "I" && !mode.empty())
    start_up_refuse("invalid_parameter", exit_status::refused);
  // These modes work on one named order, so an empty order number is refused; the screen mode
  // (empty) and "B" start without one.
  if ((mode == "I" || mode == "N" || mode == "P") && run.order_no.empty())
    start_up_refuse("invalid_parameter", exit_status::refused);
  run.back_order_mode = 1;
  run.back_order_source = 3;
  if (mode == "P") {
    run.run_mode = "N";
    run.pick_list_order = true;
    run.back_order_mode = 2;
    run.back_order_source = 4;
  }
  if (UsingDA0398() && cost_keys_check()) despatch_finish(exit_status::failed);
}

// Needs sysdir_handle set and the mode already checked: the stock settings take the handle, and
// the stock run mode is worked out after "P" has become "N".
void read_stock_and_unit_settings(despatch_run& run) {
  run.qty_decimals = SysKeyInt("STQTYDEC", "01");
  run.value_decimals = SysKeyInt("STVALDEC", "01");
  std::snprintf(run.qty_format, sizeof run.qty_format, "N20.%d", run.qty_decimals);
  run.default_vat_ok = default_vat_check();
  run.alloc_diagnostics = AllocDiagOn();
  run.queue_method = SysKeyValue("STLIFOFIFO", "01");
  run.lifo_fifo = run.queue_method == "LIFO" || run.queue_method == "FIFO" ? -1 : 0;
  // Room for the fifteen texts LoadStockSettings gives back; they are local and are not read again
  // here.
  char buffers[15][32] = {};
  LoadStockSettings(run.sysdir_handle, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5],
                    buffers[6], buffers[7], buffers[8], buffers[9], buffers[10], buffers[11], buffers[12],
                    buffers[13], buffers[14]);
  // The stock routines' questions: when the lines go without an operator
  // ("N", and "P" taken as it) an issue asks no batch choice, though its
  // other questions are asked; none at all for a file.
  const char mode = run.run_mode.empty() ? ' ' : run.run_mode[0];
  // Mode "A" gives 2 and "N" gives 1; the screen, "B" and "I" give 0.
  stock_settings.stock_run_mode = mode == 'A' ? 2 : mode == 'N' ? 1 : 0;
  run.cost_elements = SysKeyValue("OPCOSBRK", "01");
  run.stock_installed = SysKeyYes("ST_INSTAL", "01");
  run.currency_decimals = SysKeyYes("OPCURECDEC", "01");
  run.multi_unit = 0;
  // The result is -1 for "SELL", 1 for "MULTIPLE" or "YES", and 0 for another value, without the
  // setting or without stock. Later code tests the sign, so the three values must keep theirs.
  // stock_installed has to be read before this.
  if (SysKeyExists("OPMULTUNIT") && run.stock_installed) {
    const std::string units = SysKeyValue("OPMULTUNIT", "01");
    run.multi_unit = units == "SELL" ? -1 : units == "MULTIPLE" || units == "YES" ? 1 : 0;
  }
  // Product conversion is accepted with multiple units alone, so "SELL" (-1) is refused here as
  // well as 0. This refusal ends the run in mode "A" too.
  if (run.multi_unit <= 0 && SysKeyYes("STPRODCONV", "01")) start_up_refuse("STPRODCONV_incomp");
}

void read_order_settings(despatch_run& run) {
  run.legal_paper = LegalPaperMode();
  // The legal-paper handles are opened under this condition, so code that uses them has to test
  // run.legal_paper first.
  if (run.legal_paper) {
    if (!SysKeyYes("PL_INSTAL", "01")) start_up_refuse("need_AP");
    run.plsupp_handle = open_table(despatch_file::plsupp, 1);
    run.opheadl_handle = open_table(despatch_file::opheadl, 2);
    run.opdetl_handle = open_table(despatch_file::opdetl, 2);
  }
  run.weighted_cost = SysKeyYes("OPWTCOST", "01");
  run.back_order_allowed = SysKeyYes("OPBACKORD", "01");
  run.amend_cost = SysKeyYes("OPAMENDCST", "01");
  run.transfer_cost = SysKeyYes("OPTRCOST", "01");
  run.allocation_confirm = SysKeyYes("OPALLCONF", "01");
  const char* point = SysKeyValue("OPPLPOINT", "01");
  // Keeps the first character of the setting, or a blank when it is empty, so the field does not
  // hold a null character.
  run.price_list_point = *point ? *point : ' ';
  run.demand_update = SysKeyValue("OPINDEMAND", "01");
  // An empty or unknown value falls back to "ASK".
  if (run.demand_update != "UPDATE" && run.demand_update != "NOUPDATE") run.demand_update = "ASK";
  run.sales_period = SysKeyValue("SLPERIOD", "01");
  sl_currency_settings(run.sysdir_handle, run.ledger_year, run.currency_type, run.base_currency);
  // The count is taken from the array itself, so the limit follows a change of its size.
  load_period_dates(run.period_ends, static_cast<int>(sizeof run.period_ends / sizeof run.period_ends[0]));
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
}

void open_run_tables(despatch_run& run) {
  run.ophead_handle = open_table(despatch_file::ophead, 2);
  run.opdet_handle = open_table(despatch_file::opdet, 2);
  if (run.stock_installed) run.stock_handle = open_table(despatch_file::stock, 2);
  run.opserv_handle = open_table(despatch_file::opserv, 1);
  run.oplist_handle = open_table(despatch_file::oplist, 1);
  run.slcust_handle = open_table(despatch_file::slcust, 2);
}

// A nominal code of the settings that fails validation ends the run.
void validate_code(despatch_run& run, char* code, const char* refusal) {
  char master[1192] = {};
  if (nl_validate_code(code, master, &run.coding, nullptr) != 0) start_up_refuse(refusal);
}

void check_ledger_codes(despatch_run& run) {
  // The cost settings point at the coding context inside the same run, so a copied despatch_run
  // would still point at the context of the original.
  run.cost_settings.coding = &run.coding;
  load_despatch_cost_settings(&run.cost_settings);
  run.nominal_installed = SysKeyYes("NL_INSTAL", "01");
  if (run.nominal_installed) {
    nl_open_codes(run.sysdir_handle, &run.coding, 0);
    run.coding.posting_lookup = -1;
    run.coding.no_creation = 0;
    // Popups are off while the codes from the settings are validated and on again (-1) at the end,
    // also when no nominal ledger is installed.
    run.coding.popup = 0;
    despatch_cost_settings& codes = run.cost_settings;
    validate_code(run, codes.sales_code, "opnlsales_invalid");
    validate_code(run, codes.goods_code, "opnlgds_invalid");
    // The stock and cost codes are validated when cost of sales is on; otherwise a wrong value in
    // them does not stop the run.
    if (codes.cost_of_sales) {
      validate_code(run, codes.stock_code, "opnlstock_invalid");
      validate_code(run, codes.cost_code, "opnlcost_invalid");
    }
  }
  run.coding.popup = -1;
}

}  // namespace

std::optional<int> despatch_start_up(despatch_run& run, const char* run_mode, const char* order_no,
                                     const char* file_name) {
  // Clears what an earlier run left before the arguments are copied in, so the arguments must not
  // point into run itself. A null argument becomes an empty text, which for the mode means the
  // screen.
  run = despatch_run{};
  run.run_mode = run_mode ? run_mode : "";
  run.order_no = order_no ? order_no : "";
  run.file_name = file_name ? file_name : "";
  // Saved before setapp changes the application, so that restapp can bring back the caller's one.
  saveapp(run.saved_app);
  run.da0370_on = UsingDA0370();
  getco("OE", 0, 1);
  setapp("op", "despatch_confirm", 10);
  if (UsingDA0263()) ConnectTAXHandles();
  if (!run.run_mode.empty() && run.run_mode[0] == 'A') {
    if (std::optional<int> refusal = start_ascii_run(run)) {
      restapp(run.saved_app);
      return refusal;
    }
  } else {
    check_other_modes(run);
  }
  run.sysdir_handle = FileHandle(despatch_file::sysdir, 1);
  // The hold check gets 0 for the file mode, where no operator is at the screen, and -1 for the
  // other modes.
  const int popups = run.run_mode.empty() || run.run_mode[0] != 'A' ? -1 : 0;
  if (despatch_held_init(&run.hold_check, popups, 0, run.sysdir_handle) == 0)
    despatch_abort(fmsg("cant_open_custfile", nullptr));
  read_stock_and_unit_settings(run);
  read_order_settings(run);
  open_run_tables(run);
  check_ledger_codes(run);
  run.first_confirm = -1;
  return std::nullopt;
}
