// The fixed-asset templates of a despatched line.
#include "src/despatch/confirmation/lines/despatch_fa_templates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Keeps the fixed-asset templates linked to an order line in step with its despatch. A line has
// link rows, and each link names one template; link_walk goes through the links in key order, and
// the template is then read under lock, changed, and rewritten or deleted. The public functions
// give templates their model and serial numbers, set cost or proceeds, or remove surplus ones. A
// failed write fails the despatch's document, while a template that is not on file is passed over.
// File access shares one instance number, so a table's current row is shared as well.
constexpr int fa_templates_instance = fa_update_instance;
constexpr int memo_line_key = 2;     // opmem.m by order and line
constexpr int stock_model_file = 155;  // stockr.m
// Positions in the template row that the fixed-asset subsystem owns.
constexpr std::size_t category_at = 118;
// Byte offsets counted from 0. The date takes eight characters and a terminator, bytes 446 to 454,
// and so ends before the start period at 456.
constexpr std::size_t despatch_date_at = 446;
constexpr std::size_t start_period_at = 456;
constexpr std::size_t value_at = 468;

// A table that already has a handle in this instance is left as it is, so repeated calls do no
// harm.
void open_on_demand(int file) {
  if (FileHandle(file, fa_templates_instance) < 0) FileOpen(file, fa_templates_instance, 0);
}

// Reads on from order_no into the field behind it, so it depends on the two lying side by side in
// the row. The length is given because the fields need not end in a terminator.
std::string fa_templates_line_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

std::string template_named(const char* template_no) {
  return fmsg("template_named", field_text(template_no, fa_template_no_length).c_str(), nullptr);
}

// A change of a template or link row that failed: the despatch's document
// cannot commit without it.
void fa_templates_change_failed(const std::string& named) {
  dbi_failx(fmsg("template_not_written", named.c_str(), std::to_string(*Geterrcode()).c_str(), nullptr));
}

// A row of the templates read with lock: while another user holds it,
// waited for up to the run's bound (past it the despatch's document fails);
// any other failure than a missing row fails the document too. True when
// read; false when it is not on file or could not be had.
template <class Read>
bool lock_template_row(const std::string& named, Read read) {
  // The wait expects a negative status for a failure. Taking the lower of the error code and -1
  // ensures that, even if the code were 0.
  const int status = despatch_row_wait(named, [&] { return read() ? 0 : std::min(*Geterrcode(), -1); });
  if (status >= 0) return true;
  // A lock that outlasted the wait has already failed the document, and a missing row is no
  // failure, so neither is reported here.
  if (status != dbstatus::locked && !dbstatus::no_row(status))
    dbi_failx(fmsg("template_unreadable", named.c_str(), std::to_string(status).c_str(), nullptr));
  return false;
}

// The template of the link with its extension, under lock.
bool lock_template(const opdettp_rec& link, fatemp_rec* row, fatempa_xstruct* ext) {
  char key[121];
  // Eight characters of the template number, padded with blanks to the ten of the key.
  std::snprintf(key, sizeof key, "%-10.8s", link.template_no);
  return lock_template_row(template_named(link.template_no), [&] {
    // The selection is inside the callback, so each new attempt at a locked row makes it again
    // before reading.
    FXSelect(fatemp_file, fatempa_file);
    return FileReadx(fatemp_file, fa_templates_instance, -1, "D", 1, key, lockflag::lock, row, ext, 0, 0, sizeof *ext) != 0;
  });
}

// Expects the template to be held under lock by lock_template, and lets go of the lock at the end,
// after a failed write too.
void rewrite_template(const opdettp_rec& link, fatemp_rec* row, fatempa_xstruct* ext) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.8s", link.template_no);
  FXSelect(fatemp_file, fatempa_file);
  if (!FileRewritex(fatemp_file, fa_templates_instance, -1, row, ext, key, 0, sizeof *ext))
    fa_templates_change_failed(template_named(link.template_no));
  FileUnlock(fatemp_file, fa_templates_instance);
}

// Walks the line's link rows in key order.
class link_walk {
 public:
  explicit link_walk(const std::string& line_key) : line_key_(line_key) {
    open_on_demand(opdettp_file);
    std::snprintf(key_, sizeof key_, "%-14.14s", line_key.c_str());
  }
  bool next(opdettp_rec* link) {
    const bool found = first_ ? FileReadFrom(opdettp_file, fa_templates_instance, 1, key_, link)
                              : FileRead(opdettp_file, fa_templates_instance, "N", 1, key_, lockflag::none, link, 0);
    first_ = false;
    return found && std::strncmp(link->line_key, line_key_.c_str(), fa_line_key_length) == 0;
  }

 private:
  std::string line_key_;
  char key_[121] = {};
  bool first_ = true;
};

// Sets the model and serial number and clears the system and component, so nothing of an earlier
// identity remains. An empty serial blanks the field.
void set_identity(fatempa_xstruct* ext, const char* model, const char* serial) {
  std::snprintf(ext->model_no, sizeof ext->model_no, "%s", model);
  std::snprintf(ext->serial_no, sizeof ext->serial_no, "%s", serial);
  std::memset(ext->system, 0, sizeof ext->system);
  std::memset(ext->component, 0, sizeof ext->component);
}

// The product's model number (stockr.m), blank when it has none.
std::string model_number(const stock_rec& stock) {
  char key[121];
  set_stock_key(key, stock.warehouse, stock.product);
  stock_rec row{};
  stock_xstruct ext{};
  open_on_demand(stock_file);
  FXSelect(stock_file, stock_model_file);
  // A product without a stock row gives an empty model number, and the templates are then written
  // with a blank one.
  if (!FileReadx(stock_file, fa_templates_instance, -1, "D", 1, key, lockflag::none, &row, &ext, 0, 0, sizeof ext)) return "";
  return field_text(ext.model_number, sizeof ext.model_number);
}

// The serial numbers the line's stock memos carry, in key order.
std::vector<std::string> issued_serials(const std::string& line_key) {
  std::vector<std::string> serials;
  open_on_demand(opmem_file);
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key.c_str());
  stmem_rec memo{};
  // The second index brings the memos of one order line together, so the loop can stop at the
  // first reference that differs.
  for (bool found = FileReadFrom(opmem_file, fa_templates_instance, memo_line_key, key, &memo);
       found && std::strncmp(memo.reference, line_key.c_str(), opdet_key_length) == 0;
       found = FileRead(opmem_file, fa_templates_instance, "N", memo_line_key, key, lockflag::none, &memo, 0)) {
    const std::string serial = field_text(memo.serial_no, sizeof memo.serial_no);
    // Memos without a serial number are left out, so they do not use up a template in
    // update_line_templates.
    if (serial.find_first_not_of(' ') != std::string::npos) serials.push_back(serial);
  }
  return serials;
}

// Turns an amount of the order's currency into the base currency: 100 at 1.25 gives 80 with "/"
// and 125 otherwise. Without a currency or with a rate of 0 the amount is returned as it is, which
// also avoids dividing by 0.
double in_base_currency(double amount, const char* currency_code, double rate, char rate_operator) {
  if (!currency_code || !*currency_code || *currency_code == ' ' || rate == 0) return amount;
  return rate_operator == '/' ? amount / rate : amount * rate;
}

}  // namespace

void update_line_templates(const ophead_rec*, const opdet_rec& line, const stock_rec& stock) {
  const std::string key = fa_templates_line_key_of(line);
  opdet_rec row{};
  opdet_xstruct ext{};
  char line_key[121];
  std::snprintf(line_key, sizeof line_key, "%s", key.c_str());
  FXSelect(opdet_file, opdetfa_file);
  if (!FileReadx(opdet_file, fa_templates_instance, -1, "D", 1, line_key, lockflag::none, &row, &ext, 0, 0, sizeof ext)) return;
  // The line's extension says that it has no templates, which saves the walk.
  if (ext.templates_attached[0] == 'N') return;
  const std::string model = model_number(stock);
  // Type "P" counts as serialised just when SerialFifoLifo says so; otherwise its templates get
  // the model number alone.
  const bool serial = stock.serial_flag[0] == 'S' || (stock.serial_flag[0] == 'P' && SerialFifoLifo());
  link_walk links(key);
  opdettp_rec link{};
  fatemp_rec templ{};
  fatempa_xstruct templ_ext{};
  if (!serial) {
    while (links.next(&link))
      if (lock_template(link, &templ, &templ_ext)) {
        set_identity(&templ_ext, model.c_str(), "");
        rewrite_template(link, &templ, &templ_ext);
      }
    return;
  }
  if (ext.no_templates <= 0) return;
  // Pairs serials and templates by position. With serials A1, A2, A3 and two links, the first
  // template gets A1, the second A2, and the walk then ends. If the first template cannot be had,
  // A1 is passed over with it and the second still gets A2. The stock memos must be on file before
  // this runs.
  for (const std::string& number : issued_serials(key)) {
    if (!links.next(&link)) return;
    if (!lock_template(link, &templ, &templ_ext)) continue;
    set_identity(&templ_ext, model.c_str(), number.c_str());
    rewrite_template(link, &templ, &templ_ext);
  }
}

void update_template_values(const opdet_rec& line, const char* currency_code, double rate, char rate_operator,
                            const ophead_rec& header) {
  const int decimals = SysKeyInt("FAVALDEC", "01");
  const bool auto_date = SysKeyYes("OPFATAUTOD", "01");
  const bool price_update = SysKeyYes("OPDSPLUPD", "01");
  // Templates depreciated automatically start in the period their category
  // gives from the fixed-asset module's current period.
  fa_context fa{};
  // The fixed-asset settings are loaded just when dates are set automatically; if they cannot be
  // loaded, the dates are still set but the start periods are left alone.
  const bool start_periods = auto_date && load_fa_settings(&fa);
  link_walk links(fa_templates_line_key_of(line));
  opdettp_rec link{};
  while (links.next(&link)) {
    fatemp_rec templ{};
    fatempa_xstruct ext{};
    char key[121];
    std::snprintf(key, sizeof key, "%-10.8s", link.template_no);
    // A template another user holds is waited for, not passed over: the
    // despatch must not stand with its template's value left behind.
    if (!lock_template(link, &templ, &ext)) continue;
    char* row = reinterpret_cast<char*>(&templ);
    const char rule = ext.template_type[0];
    if (rule == 'N') {
      const double value = vemoround(in_base_currency(line.cost, currency_code, rate, rate_operator), decimals, 0);
      // Copied byte by byte because offset 468 is not a multiple of 8, so the value may not lie
      // where a double can be accessed directly.
      std::memcpy(row + value_at, &value, sizeof value);
      if (start_periods) {
        char category[4];
        // The category has no terminator of its own in the row, so its three characters are copied
        // out first.
        std::snprintf(category, sizeof category, "%.3s", row + category_at);
        fa_first_dep_period(category, row + start_period_at, fa);
      }
      if (auto_date) std::snprintf(row + despatch_date_at, 9, "%.8s", header.date_despatched);
      // The changes of this branch are all in the row itself, so the plain rewrite is enough. The
      // disposal branch changes the extension and needs the extended one.
      if (!FileRewrite(fatemp_file, fa_templates_instance, &templ)) fa_templates_change_failed(template_named(link.template_no));
    } else if (rule == 'D' && price_update) {
      // A disposal takes the line's net price as proceeds, where the branch above takes its cost
      // as value. Both are rounded to the fixed-asset decimals after the conversion.
      ext.proceeds = vemoround(in_base_currency(line.net_price, currency_code, rate, rate_operator), decimals, 0);
      if (auto_date) std::snprintf(ext.disposal_date, sizeof ext.disposal_date, "%.8s", header.date_despatched);
      FXSelect(fatemp_file, fatempa_file);
      if (!FileRewritex(fatemp_file, fa_templates_instance, -1, &templ, &ext, key, 0, sizeof ext))
        fa_templates_change_failed(template_named(link.template_no));
    }
    // Reached also for templates that neither branch changed, since those were locked as well.
    FileUnlock(fatemp_file, fa_templates_instance);
  }
}

// Keeps the first links in key order and removes the rest with their templates: with five links
// and keep 2, positions 0 and 1 stay and 2 to 4 go. A keep of 0 removes them all.
void trim_line_templates(const char* line_key, int keep) {
  link_walk links(line_key);
  opdettp_rec link{};
  // The surplus is collected before anything is deleted, because deletions go through the same
  // table instance and would disturb the walk's position.
  std::vector<opdettp_rec> surplus;
  for (int seen = 0; links.next(&link); ++seen)
    if (seen >= keep) surplus.push_back(link);
  for (const opdettp_rec& each : surplus) {
    char key[121];
    // Line key and template number together pick out this one link, where the walk searched by the
    // line key alone.
    std::snprintf(key, sizeof key, "%-14.14s%-8.8s", each.line_key, each.template_no);
    opdettp_rec locked{};
    if (lock_template_row(template_named(each.template_no),
                          [&] { return FileRead(opdettp_file, fa_templates_instance, "D", 1, key, lockflag::lock, &locked, 0) != 0; })) {
      // Deletes the row just read under lock, so the locked read has to come directly before it.
      if (!FileDelete(opdettp_file, fa_templates_instance)) fa_templates_change_failed(template_named(each.template_no));
      FileUnlock(opdettp_file, fa_templates_instance);
    }
    fatemp_rec templ{};
    fatempa_xstruct ext{};
    // Reached even when the link was already gone, so a template left without its link is still
    // removed.
    if (!lock_template(each, &templ, &ext)) continue;
    char template_key[121];
    std::snprintf(template_key, sizeof template_key, "%-10.8s", each.template_no);
    FXSelect(fatemp_file, fatempa_file);
    if (!FileDeletex(fatemp_file, fa_templates_instance, -1, template_key, 1))
      fa_templates_change_failed(template_named(each.template_no));
  }
}
