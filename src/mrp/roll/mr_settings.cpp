// The stock roll's settings from the system keys, read once per run.
#include "src/mrp/roll/mr_settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/times.h"
#include "src/datafile/settings/setting_checks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/requisitions/requisition_lookups.h"

namespace {

// Fills one record from the system keys and hands out a pointer to it, so callers share the same
// settings until they are forgotten. mr_get_settings reads on its first call and after
// mr_settings_forget; otherwise it returns what is there. MrSettingsFresh overwrites the same
// record for the length of a scope and then puts the old one back, so a pointer taken earlier sees
// the temporary values meanwhile.
mr_settings settings_record;
bool settings_loaded = false;
bool settings_stock_installed = false;

constexpr const char* settings_default_roll_format = "%-10.10s%-4.4s";

// The key's value, "" when it is missing.
const char* settings_value(const char* name) { return GetSysKeyQuiet(name); }
// The match is exact: "Y", "yes" or a missing key all count as off.
int settings_flag(const char* name) { return std::strcmp(settings_value(name), "YES") == 0 ? 1 : 0; }
void settings_copy(char* field, std::size_t size, const char* name) {
  std::snprintf(field, size, "%s", settings_value(name));
}

// Parses a time fence; a fault has been shown and ends the program.
void settings_fence(const char* name, int* demand, int* plan) {
  char value[32];
  std::snprintf(value, sizeof value, "%s", settings_value(name));
  if (!MRFenceParse(name, value, demand, plan)) finish(0);
}

// The record from the system keys; the time fences too when asked.
void settings_read(int calling_context, bool fences) {
  mr_settings& s = settings_record;
  // Settings below that depend on an installed module are skipped when it is not, and keep this
  // zero.
  std::memset(&s, 0, sizeof s);
  // The whole run number: two runs must never share a work file.
  std::snprintf(s.work_file_name, sizeof s.work_file_name, "mr%05d.t", uniqueno());
  s.context = calling_context;
  std::memset(s.title, ' ', sizeof s.title - 1);
  std::memset(s.requisition_status, ' ', sizeof s.requisition_status - 1);

  settings_stock_installed = settings_flag("ST_INSTAL") != 0;
  if (settings_flag("POREQS")) std::snprintf(s.requisition_status, sizeof s.requisition_status, "%-5.5s",
                                             settings_value("MRREQSTAT"));
  settings_copy(s.quantity_decimals_text, sizeof s.quantity_decimals_text, "STQTYDEC");
  // "2" gives "%.2f"; a missing key converts to 0 and gives "%.0f".
  std::snprintf(s.quantity_format, sizeof s.quantity_format, "%%.%df", std::atoi(s.quantity_decimals_text));
  settings_copy(s.st_directory, sizeof s.st_directory, "STFILESDD");
  s.bm_installed = settings_flag("BM_INSTAL");
  if (s.bm_installed) settings_copy(s.bm_directory, sizeof s.bm_directory, "BMFILESDD");
  s.op_installed = settings_flag("OP_INSTAL");
  if (s.op_installed) {
    settings_copy(s.op_directory, sizeof s.op_directory, "OPFILESDD");
    s.held_orders = settings_flag("MRHELDO");
    s.credit_stopped_orders = settings_flag("MRCRSTOPO");
    s.so_ship_dates = settings_flag("OPSHIPDATE");
  }
  s.po_installed = settings_flag("PO_INSTAL");
  if (s.po_installed) {
    settings_copy(s.po_directory, sizeof s.po_directory, "POFILESDD");
    s.lead_time_by_supplier = std::strcmp(settings_value("POLEADTIME"), "SUPPLIER") == 0 ? 1 : 0;
    settings_copy(s.supplier_selection, sizeof s.supplier_selection, "MRSUPPSEL");
    s.po_ship_dates = settings_flag("POSHIPDATE");
  }
  s.tagging = 'O';
  s.mr_installed = settings_flag("MR_INSTAL");
  std::snprintf(s.roll_format, sizeof s.roll_format, "%s", settings_default_roll_format);
  if (s.mr_installed) {
    settings_copy(s.mr_directory, sizeof s.mr_directory, "MRFILESDD");
    s.multi_warehouse = settings_flag("MRMULTIWH");
    s.trial_works_orders = settings_flag("MRTRIALWO");
    s.so_line_dates = settings_flag("MRSOPDATES");
    std::snprintf(s.roll_format, sizeof s.roll_format, "%s", mr_roll_format_checked(settings_value("MRROLLFMT")));
    const char* tagging = settings_value("MRTAGGING");
    s.tagging = std::strcmp(tagging, "YES") == 0 ? 'Y' : std::strcmp(tagging, "NO") == 0 ? 'N' : 'O';
    s.group_use_up = settings_flag("MRGRPUSEUP");
    s.mps_use_up = settings_flag("MRMPSUSEUP");
    // When fences is false the fence fields stay 0, and a fence that does not parse cannot end the
    // program.
    if (fences && SysKeyExists("MRGRPFENCE"))
      settings_fence("MRGRPFENCE", &s.group_demand_fence, &s.group_plan_fence);
    if (fences && SysKeyExists("MRMPSFENCE"))
      settings_fence("MRMPSFENCE", &s.mps_demand_fence, &s.mps_plan_fence);
  }
  settings_copy(s.work_directory, sizeof s.work_directory, "WORKDD");
  settings_copy(s.default_warehouse, sizeof s.default_warehouse, "STDEFLTWH");
  // This switch goes by the first letter, y or Y, not by a whole "YES"; a missing key gives a NUL
  // and so 0.
  const char reject = settings_value("MRREJECT")[0];
  s.rejects = reject == 'y' || reject == 'Y' ? 1 : 0;
  s.include_rejected = settings_flag("MRINCREJ");
  s.yield_allowance = settings_flag("MRP&RYIELD");
  s.inspection = settings_flag("MRINSPECT");
  s.hide_reschedule = settings_flag("MRHIDERESH");
  s.mps_show_demand = std::strcmp(settings_value("MRMPSSHOW"), "DEMAND") == 0 ? 1 : 0;
  // gettime comes first because datchk works on the date buffer it is given here.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  s.today = static_cast<int>(datchk(Getsysdate()));
}

}  // namespace

// Accepts a format with exactly two %s conversions, flags, width and precision allowed; any other
// kind would not match two text arguments, so the default is returned instead. "%%" is literal and
// not counted, so "%-8s%%%s" passes, while "%*s", "%d" and a lone % at the end fail. An accepted
// value comes back as the caller's own pointer.
const char* mr_roll_format_checked(const char* value) {
  int texts = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (*p != 's') return settings_default_roll_format;
    ++texts;
  }
  return texts == 2 ? value : settings_default_roll_format;
}

// The context counts only on a call that reads; later calls get the record with the context it was
// read under.
mr_settings* mr_get_settings(int calling_context) {
  if (!settings_loaded) {
    preq_forget_handles();  // the tables were closed since the last run
    settings_read(calling_context, true);
    settings_loaded = true;
  }
  return &settings_record;
}

// The old state is saved before the read overwrites it. Marking the record loaded keeps
// mr_get_settings inside the scope from reading over it.
MrSettingsFresh::MrSettingsFresh(int calling_context)
    : saved_(settings_record), loaded_(settings_loaded), stock_installed_(settings_stock_installed) {
  settings_read(calling_context, false);
  settings_loaded = true;
}

// The loaded flag goes back too, so if nothing had been read before, the next mr_get_settings does
// its full read with the fences.
MrSettingsFresh::~MrSettingsFresh() {
  settings_record = saved_;
  settings_loaded = loaded_;
  settings_stock_installed = stock_installed_;
}

bool mr_stock_installed() { return settings_stock_installed; }

// The record keeps its old contents until the next read overwrites them.
void mr_settings_forget() { settings_loaded = false; }
