// Creating one works order from MRP: the settings and tables of the call,
// the header, the lines, and the final rewrite of the header.
#include "src/mrp/works_orders/mr_works_order_create.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bmmat_table.h"
#include "src/mrp/alternatives/alternative_choice.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/orders_raised/orders_raised.h"
#include "src/mrp/works_orders/detail_texts.h"
#include "src/mrp/works_orders/route_load.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_create_run.h"
#include "src/mrp/works_orders/ws_file_count.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/pending_stock_updates.h"

namespace {

constexpr int kWoAssemblyKey = 22;

std::string wo_setting(const char* name) { return SysKeyValue(name, "10"); }

// The settings of the call; bad_levels when "BMLEVELS" is outside 1 to 99.
int wo_read_settings(wo_create_settings& settings) {
  settings.stock_installed = wo_setting("ST_INSTAL") == "YES";
  const std::string cost_type = wo_setting("STCOSTTYPE");
  settings.cost_type = cost_type.empty() ? ' ' : cost_type[0];
  settings.qty_decimals = SysKeyInt("STQTYDEC", "10");
  settings.weight_decimals = SysKeyInt("STWEIGHTDP", "10");
  settings.multi_unit = wo_setting("BMMULTUNIT") == "YES";
  settings.levels = SysKeyInt("BMLEVELS", "10");
  if (settings.levels < 1 || settings.levels > 99) return wo_create::bad_levels;
  settings.line_lead_times = wo_setting("BMLEADTIME") == "YES";
  std::string control = wo_setting("MRVERSION") == "1" ? wo_setting("MRCALCTRL") : "NO";
  settings.calendar_days = !control.empty() && std::toupper(static_cast<unsigned char>(control[0])) == 'Y';
  settings.calendar_dir = wo_setting("MRFILESDD");
  settings.master = MasterOrDA0651() != 0;
  settings.circuit_refs = SysKeyYes("BMCCTREFS", "10") != 0;
  return 0;
}

// Opens the table of the file for update into the holder: false when it
// cannot be opened.
bool wo_open(int file, TableHandle& table) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  if (AOpen(path.c_str(), nullptr, 2, &handle, 0, 0) < 0 || handle < 0) return false;
  table = TableHandle(handle);
  return true;
}

int wo_open_tables(wo_create_run& run) {
  if (!wo_open(bmwoh_file, run.headers)) return wo_create::cannot_open_header;
  if (!wo_open(bmwod_file, run.lines)) return wo_create::cannot_open_lines;
  if (!wo_open(bmmat_file, run.material)) return wo_create::cannot_open_material;
  if (!wo_open(run.alternative_bill ? bmaltd_file : bmassd_file, run.bill)) return wo_create::cannot_open_bill;
  if (run.settings.stock_installed && !wo_open(stock_file, run.stock)) return wo_create::cannot_open_stock;
  if (run.settings.circuit_refs && !wo_open(run.alternative_bill ? bmaltc_file : bmassc_file, run.bill_refs))
    return wo_create::cannot_open_bill_refs;
  if (run.settings.circuit_refs && !wo_open(bmwoc_file, run.line_refs)) return wo_create::cannot_open_line_refs;
  // A cost table that cannot be opened is a file error of the order.
  if (UsingDA0501() && !wo_open(bmwocstln_file, run.cost_lines)) return dbstatus::missing;
  const int headers = run.alternative_bill ? bmalth_file : bmassh_file;
  run.assembly_header_path = std::string(FilePrefix(headers)) + FileName(headers);
  return 0;
}

// The assembly's own route into the order's operations. Its result is not
// the order's: a missing route leaves an order without operations. An
// operations table that cannot be opened fails the order: the route was
// asked for.
int wo_load_route(wo_create_run& run) {
  const std::string path = std::string(FilePrefix(wswop_file)) + FileName(wswop_file);
  int operations = -1;
  const int opened = ws_file_count("+", "wswop", path.c_str(), 2, &operations);
  if (opened < 0) return opened;
  char route_key[24];
  std::snprintf(route_key, sizeof route_key, "%s", run.route_key.c_str());
  const bmwoh_xstruct cleared{};
  const int loaded = route_load(route_key, &run.header, &cleared, run.route_code, -1, operations);
  ws_file_count("-", "wswop", path.c_str(), 2, &operations);
  // A missing route is no failure of the order; a storage failure is.
  return loaded == kRouteMissing ? 0 : loaded;
}

std::string wo_key_text(const char* key) {
  char text[kWoAssemblyKey + 1];
  std::snprintf(text, sizeof text, "%-22.22s", key == nullptr ? "" : key);
  return text;
}

// The day supersession is judged on: the order date with "BMSUPERDAT"
// "START", else the due date.
int wo_supersession_day(const bmwoh_rec& templ) {
  const bool start = std::string(SysKeyValue("BMSUPERDAT", "10")) == "START";
  char day_text[9];
  std::snprintf(day_text, sizeof day_text, "%.8s",
                wo_at(&templ, start ? wo_header_at::order_date : wo_header_at::due_date));
  return static_cast<int>(datchk(day_text));
}

// The route superseding the assembly's on the day, or its own: the kind
// ("S" or "N") and the route's key into chosen. Supersession mode 1 asks
// the operator when asking is allowed, else the own route stands.
char wo_route_in_force(const std::string& assembly, int day, int supersession, bool ask, char* chosen) {
  char superseding[kWoAssemblyKey + 1] = {};
  if (!ask && supersession == 1) supersession = 0;
  const char kind = route_alternative_choose(assembly.c_str(), chosen, 9, day, supersession, superseding, "");
  return kind == 0 ? 'N' : kind;
}

// With alternative routes installed, the route the order is loaded from: a
// given kind "S" the given route, "A" or "M" the given alternative, "N" the
// assembly's own; without a kind the superseding route in force on the
// supersession day with supersession mode 2 or more, or the assembly's own
// (mode 1 asks nothing here: an attended caller has asked before, through
// mr_works_order_choose). Its load code goes to route_load.
void wo_choose_route(wo_create_run& run, const bmwoh_rec& templ, int supersession, char kind,
                     const char* route_key, const char* alternative_route) {
  const std::string assembly = wo_key_text(wo_at(&templ, 12));
  run.route_key = assembly;
  run.route_kind = 'N';
  run.route_code = 0;
  if (!UsingProject("DA0492")) return;
  if (kind == 'S' || kind == 'A' || kind == 'M') {
    run.route_key = wo_key_text(kind == 'S' ? route_key : alternative_route);
  } else if (kind != 'N') {
    char chosen[kWoAssemblyKey + 1] = {};
    kind = wo_route_in_force(assembly, wo_supersession_day(templ), supersession, false, chosen);
    if (kind != 'N') run.route_key = wo_key_text(chosen);
  }
  run.route_kind = kind;
  run.route_code = route_kind_code(kind);
}

// The bill superseding the assembly's on the day, when it is taken: with
// supersession mode 2 or more always, with mode 1 on the operator's F9
// when asking is allowed. Its cross-reference row in xref.
bool wo_superseding_bill_taken(const std::string& assembly, int day, int supersession, bool ask,
                               bom_alt_xref_rec* xref) {
  bmassh_rec header{};
  if (supersession < 1 || bom_superseding_find(assembly.c_str(), &header, xref, day) != 1) return false;
  if (supersession >= 2) return true;
  if (!ask) return false;
  const std::string name = field_text(xref->alternative_key + 2, 20), variant = field_text(xref->alternative_key, 2);
  allowkey(fkey::abandon, fkey::accept, 0);
  const int key = poplist(fmsg("bom_superseded", trimmed_right(assembly).c_str(), name.c_str(), variant.c_str(), 0),
                          fmsg("list_19", 0), 0);
  allowkey(0);
  return key == fkey::accept;
}

// With alternative bills installed, the bill the order is made to: a given
// kind "S" the superseding bill, "A" the alternative (both in the
// alternative tables), "M" the header of another product in the ordinary
// tables over the assembly's own lines, "N" the assembly's own. Without a
// kind a superseding bill in force on the supersession day is taken when
// the supersession mode is 2 or more (mode 1 asks nothing here: an
// attended caller has asked before, through mr_works_order_choose). The
// kind chosen goes back to the caller.
void wo_choose_bill(wo_create_run& run, const bmwoh_rec& templ, int bom_supersession, char* bom_kind,
                    const char* superseding_bom, const char* alternative_bom) {
  const std::string assembly = wo_key_text(wo_at(&templ, 12));
  run.bill_header_key = run.bill_lines_key = assembly;
  if (!UsingProject("DA0492")) return;
  run.bom_supersession = bom_supersession;
  run.supersession_day = wo_supersession_day(templ);
  char kind = bom_kind == nullptr ? '\0' : *bom_kind;
  if (kind == 'S' || kind == 'A') {
    run.bill_header_key = run.bill_lines_key = wo_key_text(kind == 'S' ? superseding_bom : alternative_bom);
    run.alternative_bill = true;
  } else if (kind == 'M') {
    run.bill_header_key = wo_key_text(alternative_bom);
  } else if (kind != 'N') {
    kind = 'N';
    bom_alt_xref_rec xref{};
    if (wo_superseding_bill_taken(assembly, run.supersession_day, bom_supersession, false, &xref)) {
      run.bill_header_key = run.bill_lines_key = wo_key_text(xref.alternative_key);
      run.alternative_bill = true;
      kind = 'S';
    }
  }
  run.bom_kind = kind;
  run.superseded = kind == 'S';
  if (bom_kind != nullptr) *bom_kind = kind;
}

// The order's cost header, with alternative bills or works-order costing
// installed, and with cost lines installed the lines of the assembly's own
// bill: "M" beside a superseding or alternative bill's lines (re-keyed "S"
// or "A" after the explosion; "A" too for the assembly's lines under
// another product's header), else "S" and "A" beside the order's "M"
// lines. A superseding bill or route is reference 1; an alternative or
// another product's is references 1 and 2.
int wo_cost_order(const wo_create_run& run) {
  const bool alternatives = UsingProject("DA0492") != 0;
  if (!alternatives && !UsingProject("DA0403")) return 0;
  const std::string assembly = wo_key_text(wo_at(&run.header, 12));
  const char kind = alternatives ? run.bom_kind : 'N';
  const std::string ref1 = kind == 'N' ? "" : run.bill_header_key;
  const std::string ref2 = kind == 'A' || kind == 'M' ? run.bill_header_key : "";
  const char route_kind = alternatives ? run.route_kind : 'N';
  const std::string route1 = route_kind == 'N' ? "" : run.route_key;
  const std::string route2 = route_kind == 'A' || route_kind == 'M' ? run.route_key : "";
  // The costing's notes (units, levels) wait for no key in an unattended run.
  const int background = *Get_bkgflag();
  if (run.wait_mode == 0) *Get_bkgflag() = -1;
  const int status = wo_cost_create(kind, ref2.c_str(), ref1.c_str(), route_kind, route2.c_str(), route1.c_str(),
                                    run.header, assembly.c_str(),
                                    run.alternative_bill ? 1 : 0, run.superseded ? 1 : 0);
  *Get_bkgflag() = background;
  return status < 0 ? status : 0;
}

int wo_create_order(wo_create_run& run, const bmwoh_rec& templ, char* order_number, int* line_counter,
                    bool route_flag) {
  int status = wo_header_create(run, templ, order_number);
  if (status >= 0) status = wo_lines_create(run, line_counter);
  // The lines made with a superseding bill (the order's or a phantom's) are
  // its "S" cost lines; those made to an alternative (its own lines, or the
  // assembly's under another product's header) its "A" lines. The "M" lines
  // are the costing's own.
  const bool alternative_key = run.bom_kind == 'A' || run.bom_kind == 'M';
  if (status >= 0 && run.cost_lines.handle() >= 0 && (run.superseded || alternative_key))
    status = wo_cost_lines_finish(run.cost_lines.handle(), run.superseded ? 'S' : 'A', run.header.order_number);
  // The bill, material and stock tables close here; the header stays
  // locked until its rewrite with the line sequence.
  run.lines.close();
  run.bill.close();
  run.material.close();
  run.stock.close();
  run.bill_refs.close();
  run.line_refs.close();
  run.cost_lines.close();
  if (status < 0) return status;
  if (route_flag) {
    status = wo_load_route(run);
    if (status < 0) return status;
  }
  status = ARewrite(run.headers.handle(), &run.header, sizeof run.header, 0);
  if (status < 0) return status;
  // An unattended run lists the order on the report its caller opened; the
  // report's outcome is not the order's.
  if (run.wait_mode == 0) (void)mr_order_print('W', &run.header, nullptr, run.program, "", nullptr);
  return wo_cost_order(run);
}

}  // namespace

void mr_works_order_choose(const bmwoh_rec* templ, int route_flag, int bom_supersession, int route_supersession,
                           char* bom_kind, char* superseding_bom, char* route_kind, char* chosen_route) {
  *bom_kind = *route_kind = 0;
  superseding_bom[0] = chosen_route[0] = '\0';
  if (!UsingProject("DA0492")) return;
  const std::string assembly = wo_key_text(wo_at(templ, 12));
  const int day = wo_supersession_day(*templ);
  bom_alt_xref_rec xref{};
  *bom_kind = 'N';
  if (wo_superseding_bill_taken(assembly, day, bom_supersession, true, &xref)) {
    alternative_key_text(superseding_bom, xref.alternative_key);
    *bom_kind = 'S';
  }
  if (route_flag != 0) *route_kind = wo_route_in_force(assembly, day, route_supersession, true, chosen_route);
}

int mr_works_order_create(const bmwoh_rec* templ, const bmwoh_xstruct* /*extension*/, int* line_counter,
                          int route_flag, int /*unused*/, const char* program, char* order_number,
                          int wait_mode, int bom_supersession, int route_supersession, char* bom_kind,
                          const char* superseding_bom, const char* alternative_bom, char route_kind,
                          const char* route_key, const char* alternative_route) {
  *line_counter = 0;
  wo_create_run run;
  run.wait_mode = wait_mode;
  run.program = program;
  int status = wo_read_settings(run.settings);
  if (status < 0) return status;
  wo_choose_bill(run, *templ, bom_supersession, bom_kind, superseding_bom, alternative_bom);
  if (route_flag != 0) wo_choose_route(run, *templ, route_supersession, route_kind, route_key, alternative_route);
  status = wo_open_tables(run);
  if (status < 0) return status;
  if (run.settings.master) StartStockUpdates();
  status = wo_create_order(run, *templ, order_number, line_counter, route_flag != 0);
  // A phantom's superseding bill makes the kind "L".
  if (bom_kind != nullptr && UsingProject("DA0492")) *bom_kind = run.bom_kind;
  if (run.settings.master) {
    if (status == 0) status = ApplyStockUpdates();
    EndStockUpdates();
  }
  return status;
}
