// The online stock roll program: how it is called, the product selection,
// the stock header and the roll options.
#include "src/mrp/roll/stock_roll_online.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/close_all_tables.h"
#include "src/common/supplier_lead_time.h"
#include "src/datafile/settings/module_switches.h"
#include "src/mrp/roll/mr_locker.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/allocation_totals.h"

namespace {

// Runs the stock roll on screen, either as a program of its own with a product selection loop or
// for one product passed by another program. Each path reads a stock row, sets the quantity format
// from it, pools the warehouses if the settings ask for that, loads the work table and then
// browses it. The order matters: pooling rounds with the decimals of the product just set, and
// loading works from the pooled row. The open handles and the view with its options outlive a
// single call, so a nested call can use what the outer one opened.
constexpr const char* online_main_form = "main";
constexpr const char* online_details_form = "details";

// The format is the one mr_roll_set_product last stored, so that has to run first for the product
// shown. With "%.2f" a value of 12.5 reads "12.50".
std::string online_quantity(double value) {
  char text[40];
  std::snprintf(text, sizeof text, mr_get_settings(0)->quantity_format, value);
  return text;
}

// Rounds to whole days and pads on the right to ten characters.
std::string online_days(double value) {
  char text[24];
  std::snprintf(text, sizeof text, "%-10.0f", value);
  return text;
}

// Asks "y" or "n" for each option of the options form; 1 on F9, 0 on F1.
int online_ask_options(mr_roll_options& options) {
  // The project question is put only when this switch is on; it decides the form, the number of
  // answers checked and how the project options are set.
  const bool projects = UsingDA0558() != 0;
  const char* form = projects ? "k_mr_gr_option_pr" : "k_mr_gr_option";
  openform(form);
  // The answers start from these defaults each time, whatever was chosen for the product before.
  char groups[2] = "n", mps[2] = "n", mrp[2] = "n", project[2] = "y";
  int start = 1;
  int result = -1;
  while (result < 0) {
    fkeys(fmsg("list_19", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    if (projects)
      getfield(form, start, 1, "gr_option", groups, "L1", "mps_option", mps, "L1", "mr_option", mrp, "L1",
               "pr_option", project, "L1", 0);
    else
      getfield(form, start, 1, "gr_option", groups, "L1", "mps_option", mps, "L1", "mr_option", mrp, "L1", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      result = 0;
    } else if (key == fkey::accept) {
      const char* answers[] = {groups, mps, mrp, project};
      const int count = projects ? 4 : 3;
      start = 0;
      // Finds the first answer that is neither "y" nor "n" and makes its one-based number the
      // field where entry restarts. With "x" as the second answer, n is 1 and start becomes 2;
      // start stays 0 when all are good.
      for (int n = 0; n < count && start == 0; ++n)
        if (std::strcmp(answers[n], "y") != 0 && std::strcmp(answers[n], "n") != 0) start = n + 1;
      if (start != 0) {
        fpopmsg("bad_mr_gr_option", 0);
        // The result is still -1, so the form is asked again and the options keep their former
        // values.
        continue;
      }
      options.include_groups = groups[0] == 'y';
      options.include_mps = mps[0] == 'y';
      options.include_mrp = mrp[0] == 'y';
      if (projects) {
        // Project and MRP entries are not combined: when both are "y" the user is told, the
        // project answer is turned to "n" and the form is still accepted.
        if (project[0] == 'y' && mrp[0] == 'y') {
          fpopmsg("override_inc_pro", 0);
          project[0] = 'n';
        }
        const int chosen = project[0] == 'y' ? 1 : 0;
        // Compared with the previous choice before that is overwritten. Going from 1 to "n" gives
        // -1, which makes mr_roll_erase_product clear the product's entries; the same answer again
        // gives 0 and keeps them.
        options.projects_changed = chosen != options.include_projects ? -1 : 0;
        options.include_projects = chosen;
      } else {
        // Without the project question, project-linked orders are included and no entries need
        // erasing.
        options.include_projects = 1;
        options.projects_changed = 0;
      }
      result = 1;
    } else {
      bell();
      start = 1;
    }
  }
  fkeys(0);
  closform(form);
  return result;
}

// Called after each product of the selection loop, also when its options were abandoned.
void online_clear_header() {
  clearsub(online_main_form, "description");
  clearsub(online_main_form, "lead_time");
  for (const char* field : {"supp_lead", "mrp_chosen_supp", "mrp_screen_supp_msg", "mrp_screen_lead_msg"})
    putfield(online_main_form, field, "", 0);
}

void online_run_roll(mr_roll_view& view, int caller_line) {
  openform(online_details_form);
  mr_roll_browse(view, caller_line);
  closform(online_details_form);
}

// The erase comes first because mr_roll_load returns at once when it finds entries of the product.
void online_product_roll(mr_roll_view& view, const char* warehouse, const char* product, int caller_line) {
  mr_roll_erase_product(view.work_handle, warehouse, product, view.options);
  mr_roll_load(view.work_handle, warehouse, product, view.options, view.stock);
  online_run_roll(view, caller_line);
}

// Does not return: each way out ends in finish. The lock is taken before the first product is
// chosen and held until the loop is left.
[[noreturn]] void online_stand_alone(mr_roll_view& view) {
  mr_roll_handles& files = mr_roll_files();
  const mr_settings* s = mr_get_settings(0);
  blkscn();
  openform(online_main_form);
  header("6.59", s->title, "", "");
  if (mr_locker("LOCK", "st", "mr_stock_roll") != 0) finish(0);
  bool positioned = false;  // F9 on empty fields steps from the last row read
  for (;;) {
    // Room for the 22 characters of warehouse and product plus a terminator.
    char stock_key_text[23] = {};
    int input_flag = 0, first_field = 1;
    mr_roll_default_warehouse(stock_key_text, &input_flag, &first_field);
    char warehouse[3] = {}, product[21] = {};
    // Only the warehouse is offered again in the next round; the product starts empty.
    std::snprintf(warehouse, sizeof warehouse, "%.2s", stock_key_text);
    fkeys(fmsg("list_129", 0), 0);
    const int chosen =
        mr_roll_choose_stock(online_main_form, first_field, files.stock, positioned, warehouse, product, view.stock);
    // A negative answer leaves the program, 0 asks again and 1 means view.stock holds a row.
    if (chosen < 0) break;
    if (chosen == 0) continue;
    // Warehouse and product are taken from the row, since stepping to a next row leaves the typed
    // fields empty. This also sets the decimals that the pooling below rounds with.
    mr_roll_set_product(view.stock, warehouse, product);
    if (s->multi_warehouse) mr_roll_pool_stock(files.stock, view.stock);
    if (mr_roll_show_stock(view.stock, view.options, 0) == 1) online_product_roll(view, warehouse, product, 0);
    online_clear_header();
  }
  fkeys(0);
  mr_locker("UNLOCK", "st", "mr_stock_roll");
  close_all_tables();
  finish(0);
}

// The caller's product: false when it has no stock row, or, told, when its
// row cannot be read.
bool online_read_stock(int stock_handle, char* key, stock_rec& stock) {
  if (dbi_read(stock_handle, readmode::exact, key, 1, 0, &stock, sizeof stock) >= 0) return true;
  const int status = *Geterrcode();
  if (status != dbstatus::missing) fpopmsg("entry_unreadable", "stock.m", std::to_string(status).c_str(), 0);
  return false;
}

}  // namespace

// Returns -1 when the user abandons, 1 when a row was read, and 0 when the selection should be
// asked again: after a cancelled lookup, another key or a failed read. A failed read is told here,
// so the caller only has to loop.
int mr_roll_choose_stock(const char* form, int first_field, int stock_handle, bool& positioned, char* warehouse,
                         char* product, stock_rec& stock) {
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  getfield(form, first_field, 1, "warehouse", warehouse, "S2", "product", product, "S20", 0);
  int key = *Getgotkey();
  if (key == fkey::abandon) return -1;
  if (key == fkey::lookup) {
    if (!mr_roll_lookup(stock_handle, warehouse, product)) return 0;
    // A product picked in the lookup goes on as if typed and accepted, so its row is read by exact
    // key below.
    key = fkey::accept;
  }
  if (key != fkey::accept) {
    bell();
    return 0;
  }
  char read_key[121] = {};
  const bool typed = !blank(warehouse) || !blank(product);
  if (typed) std::snprintf(read_key, sizeof read_key, "%s", stock_key(warehouse, product).c_str());
  // Typed text asks for that exact row. With both fields empty, the first accept reads the first
  // row and later ones step to the next, as positioned is set by any successful read.
  const int mode = typed ? readmode::exact : positioned ? readmode::next : readmode::first;
  if (dbi_read(stock_handle, mode, read_key, 1, 0, &stock, sizeof stock) >= 0) {
    positioned = true;
    return 1;
  }
  const int status = *Geterrcode();
  // A typed product that is not found leaves positioned alone, so a later empty entry still steps
  // on.
  if (typed && status == dbstatus::missing) {
    fpopmsg("stock_missing", trimmed_right(read_key).c_str(), 0);
  } else if (!typed && (status == dbstatus::end_of_file || status == dbstatus::missing)) {
    // At the end of the table positioned is cleared, and the next empty entry begins at the first
    // row again.
    fpopmsg("endfile", 0);
    positioned = false;
  } else {
    fpopmsg("entry_unreadable", "stock.m", std::to_string(status).c_str(), 0);
    positioned = false;
  }
  return 0;
}

// Lets the user pick a row by stock code or by alpha code. The caller's warehouse and product
// change only when the browse ends with the accept key; otherwise the answer is false and they
// stay as typed.
bool mr_roll_lookup(int stock_handle, char* warehouse, char* product) {
  const std::string by_code = fmsg("sel_stock_code", 0), by_alpha = fmsg("sel_alpha_code", 0);
  const int choice = pcselbrw(by_code.c_str(), by_alpha.c_str(), 0);
  if (choice < 1) return false;
  stock_rec row;
  std::memset(&row, 0, sizeof row);
  char start[121] = {};
  const std::string code = fmsg("stock_code", 0), alpha = fmsg("alpha_code", 0), text = fmsg("description", 0);
  if (choice == 1) {
    std::snprintf(start, sizeof start, "%s", stock_key(warehouse, product).c_str());
    // The columns point into row, the same buffer browse is given for its records, so row has to
    // stay in place until browse is done. A width of 23 starting at the warehouse runs on into the
    // product, which shows both as one code.
    BrFormat(1, code.c_str(), 'S', 23, 0, row.warehouse, 0);
    BrFormat(2, alpha.c_str(), 'S', 11, 0, row.alpha_code, 0);
    BrFormat(3, text.c_str(), 'S', 21, 0, row.description, 0);
    browse(3, stock_handle, start, 22, 1, reinterpret_cast<char*>(&row), sizeof row);
  } else {
    // Here the text typed as product serves as the start of an alpha code, cut to the ten
    // characters of that key; the warehouse is not used.
    std::snprintf(start, sizeof start, "%.10s", product);
    BrFormat(1, alpha.c_str(), 'S', 11, 0, row.alpha_code, 0);
    BrFormat(2, code.c_str(), 'S', 23, 0, row.warehouse, 0);
    BrFormat(3, text.c_str(), 'S', 21, 0, row.description, 0);
    browse(3, stock_handle, start, 10, 3, reinterpret_cast<char*>(&row), sizeof row);
  }
  if (*Getgotkey() != fkey::accept) return false;
  std::snprintf(warehouse, 3, "%.2s", row.warehouse);
  std::snprintf(product, 21, "%.20s", row.product);
  return true;
}

// Changes the shared settings, not just the two texts: the quantity format and decimals stay those
// of this product until another is set.
void mr_roll_set_product(const stock_rec& stock, char* warehouse, char* product) {
  std::snprintf(warehouse, 3, "%.2s", stock.warehouse);
  std::snprintf(product, 21, "%.20s", stock.product);
  mr_settings* s = mr_get_settings(0);
  // The product's own decimals win; a blank there falls back to the general setting.
  const char* decimals = blank(stock.qty_decimals, 1) ? s->quantity_decimals_text : stock.qty_decimals;
  // Only one digit is used, so the format has a fixed shape: "2" gives "%.2f", and the character
  // at index 2 gives the number 2 back. Text that is not a digit gives "%.0f".
  std::snprintf(s->quantity_format, sizeof s->quantity_format, "%%.%df", std::atoi(std::string(decimals, 1).c_str()));
  s->quantity_decimals = s->quantity_format[2] - '0';
}

// With a default warehouse of "01" the key text is "01" and twenty blanks, and entry starts at
// field 2, the product. Without one, entry starts at the warehouse and the text is left untouched.
void mr_roll_default_warehouse(char* stock_key_text, int* input_flag, int* first_field) {
  const mr_settings* s = mr_get_settings(0);
  if (!blank(s->default_warehouse)) {
    std::snprintf(stock_key_text, 23, "%-2.2s%-20.20s", s->default_warehouse, "");
    *input_flag = 1;
    *first_field = 2;
  } else {
    *input_flag = 0;
    *first_field = 1;
  }
}

// Walks every stock row of the product by key 2, the given row's own included, so the sums replace
// its figures and are not added to them. If a read fails, the user is told and the sums cover the
// rows read until then.
mr_roll_pooled mr_roll_pool_sums(int stock_handle, const stock_rec& stock) {
  mr_roll_pooled sums;
  stock_rec row;
  char product[21];
  // Padded to the full twenty characters, because the walk compares as many characters as it is
  // given; an unpadded "AB" would also take in "ABC".
  std::snprintf(product, sizeof product, "%-20.20s", stock.product);
  roll_each_row(stock_handle, 2, product, offsetof(stock_rec, product), row, [&] {
    sums.allocated += roll_stock::number(row, roll_stock::allocated);
    sums.works_allocated += WoAllocValue(&row);
    sums.on_hand += roll_stock::number(row, roll_stock::on_hand);
    sums.due_in += roll_stock::number(row, roll_stock::due_in);
    sums.uninspected += roll_stock::number(row, roll_stock::uninspected);
  });
  return sums;
}

void mr_roll_pool_store(stock_rec& stock, const mr_roll_pooled& sums) {
  // Sales and works-order allocations are pooled each in its own field, so
  // the allocated total of the pooled row counts every warehouse's once.
  roll_stock::set_number(stock, roll_stock::allocated, sums.allocated);
  stock.worder_allocations = sums.works_allocated;
  roll_stock::set_number(stock, roll_stock::on_hand, sums.on_hand);
  roll_stock::set_number(stock, roll_stock::due_in, sums.due_in);
  roll_stock::set_number(stock, roll_stock::uninspected, sums.uninspected);
}

// Changes only the record in memory. The sums are rounded once at the end, which clears the small
// binary remainders that adding decimals leaves, such as 0.1 + 0.2 not being exactly 0.3.
void mr_roll_pool_stock(int stock_handle, stock_rec& stock) {
  const int decimals = mr_get_settings(0)->quantity_decimals;
  mr_roll_pooled sums = mr_roll_pool_sums(stock_handle, stock);
  for (double* sum : {&sums.allocated, &sums.works_allocated, &sums.on_hand, &sums.due_in, &sums.uninspected})
    *sum = vemoround(*sum, decimals, 0);
  mr_roll_pool_store(stock, sums);
}

// The smaller of the form's line count and the page size, so that a line number within the limit
// fits both.
int mr_roll_limit_lines() {
  int low = 0, high = 0;
  arraylim(online_details_form, "order", &low, &high);
  return high < mr_roll_page_lines ? high : mr_roll_page_lines;
}

// Fills the header and returns 1 to go on to the roll, or 0 when the user abandons the options.
// With show_only set, or without the MRP module, no options are asked and those passed in stay in
// force.
int mr_roll_show_stock(const stock_rec& stock, mr_roll_options& options, int show_only) {
  const mr_settings* s = mr_get_settings(0);
  using namespace roll_stock;
  putfield(online_main_form, "warehouse", field_text(stock.warehouse, 2).c_str(), "product",
           field_text(stock.product, 20).c_str(), "description", field_text(stock.description, 20).c_str(),
           "alpha_code", field_text(stock.alpha_code, 10).c_str(), "bin_location", field_text(stock.stock_bin, 10).c_str(),
           "units", field_text(stock.unit, 6).c_str(), 0);
  putfield(online_main_form, "allocated", online_quantity(StockAllocatedTotal(&stock)).c_str(), "due_in",
           online_quantity(number(stock, due_in)).c_str(), "on_hand", online_quantity(number(stock, on_hand)).c_str(),
           "uninspected", online_quantity(number(stock, uninspected)).c_str(), "reorder_level",
           online_quantity(number(stock, reorder_level)).c_str(), "safety_level",
           online_quantity(number(stock, safety_level)).c_str(), 0);
  // A zero byte in the record is shown as a blank.
  const char safety[2] = {letter(stock, mrp_safety_letter) ? letter(stock, mrp_safety_letter) : ' ', '\0'};
  // The two combined times are plain sums: a lead time of 10 and a safe time of 3 show as 13.
  putfield(online_main_form, "mrp_safety_level", safety, "lead_time", online_days(number(stock, lead_time)).c_str(),
           "reorder_time", online_days(number(stock, reorder_time)).c_str(), "safe_time",
           online_days(number(stock, safe_time)).c_str(), "safe_leadtime",
           online_days(number(stock, lead_time) + number(stock, safe_time)).c_str(), "safe_reod_time",
           online_days(number(stock, reorder_time) + number(stock, safe_time)).c_str(), 0);
  if (letter(stock, bulk_issue) == 'Y') putfield(online_main_form, "bulk_issue", fmsg("bulk_issue", 0), 0);
  std::string supplier;
  if (s->lead_time_by_supplier) {
    const char* row = reinterpret_cast<const char*>(&stock);
    // "P" takes the first supplier and "L" the second; with any other letter the supplier stays
    // empty and its fields are blanked below.
    if (s->supplier_selection[0] == 'P') supplier = field_text(row + first_supplier, 8);
    else if (s->supplier_selection[0] == 'L') supplier = field_text(row + second_supplier, 8);
  }
  if (!supplier.empty()) {
    char days[16];
    std::snprintf(days, sizeof days, "%-6d", supplier_lead_time(supplier.c_str(), &stock, s->po_directory));
    putfield(online_main_form, "supp_lead", days, "mrp_chosen_supp", supplier.c_str(), "mrp_screen_supp_msg",
             fmsg("mrp_screen_supp_msg", 0), 0);
    putfield(online_main_form, "mrp_screen_lead_msg", fmsg("mrp_screen_lead_msg", 0), 0);
  } else {
    // Blanked so that the supplier of a product shown earlier does not remain on the form.
    for (const char* field : {"supp_lead", "mrp_chosen_supp", "mrp_screen_supp_msg", "mrp_screen_lead_msg"})
      putfield(online_main_form, field, "", 0);
  }
  if (show_only) return 1;
  if (!s->mr_installed) return 1;
  return online_ask_options(options);
}

// Returns what the browse answers, 1 when the call is refused or the files cannot be opened, and 0
// when no roll was shown. A stand-alone call ends the program instead of returning.
int mr_stock_roll_online(const char* application, const char* program, const char* stock_key_text, int caller_line,
                         int caller_page) {
  // "mr" gives context 1, a blank application gives -1 for stand-alone, and any other caller gives
  // 0.
  const int calling_context = std::strcmp(application, "mr") == 0 ? 1 : blank(application) ? -1 : 0;
  const mr_settings settings = *mr_get_settings(calling_context);
  // Another program must name itself and the product, and so must any call with a caller line.
  // This is checked before setapp, so a refused call has no application to put back.
  if ((settings.context == 0 || caller_line > 0) && (blank(program) || blank(stock_key_text))) {
    fpopmsg("bad_func_call", 0);
    return 1;
  }
  setapp("st", "mr_stock_roll", 10);
  if (!mr_stock_installed()) aborterr(fmsg("no_stock", 0));
  // Static, so that a nested call finds the options and stock row of the roll it was called from.
  static mr_roll_view view;
  mr_roll_handles& files = mr_roll_files();
  if (caller_line == 0 || caller_page != 0) {
    if (!mr_roll_open_files(&files.stock, &files.work)) {
      if (settings.context == -1) finish(0);
      setapp(application, program, 10);
      return 1;
    }
    view.options = mr_roll_options{};
  }
  view.work_handle = files.work;
  // The tag enquiry of a stand-alone roll calls with a caller line or page.
  if (settings.context == -1 && caller_line == 0 && caller_page == 0) online_stand_alone(view);

  int result = 0;
  char read_key[121] = {};
  // Padded to the 22 characters of a stock key, so a short text still matches by exact key.
  std::snprintf(read_key, sizeof read_key, "%-22.22s", stock_key_text);
  char warehouse[3], product[21];
  // For context 0 the roll is shown without header form or option questions, and only if the lock
  // test answers 0.
  if (settings.context == 0) {
    if (mr_locker("TEST", "st", "mr_stock_roll") == 0 && online_read_stock(files.stock, read_key, view.stock)) {
      mr_roll_set_product(view.stock, warehouse, product);
      if (settings.multi_warehouse) mr_roll_pool_stock(files.stock, view.stock);
      mr_roll_load(files.work, warehouse, product, view.options, view.stock);
      openform(online_details_form);
      result = mr_roll_browse(view, caller_line);
      closform(online_details_form);
    }
    // Runs also when the lock test or the read failed, since the files were opened before either;
    // the next such call builds a new work table.
    mr_settings_reset();
  } else if (online_read_stock(files.stock, read_key, view.stock)) {
    // Forms are opened and closed here only for a call with a caller page; with page 0 the fields
    // go to forms taken to be open already.
    if (caller_page != 0) openform(online_main_form);
    mr_roll_set_product(view.stock, warehouse, product);
    if (settings.multi_warehouse) mr_roll_pool_stock(files.stock, view.stock);
    // For a nested call with a line and no page the header is only shown, and the roll goes on
    // with the options already chosen.
    if (mr_roll_show_stock(view.stock, view.options, caller_line > 0 && caller_page == 0) == 1) {
      mr_roll_erase_product(files.work, warehouse, product, view.options);
      mr_roll_load(files.work, warehouse, product, view.options, view.stock);
      if (caller_page != 0) openform(online_details_form);
      result = mr_roll_browse(view, caller_line);
      if (caller_page != 0) closform(online_details_form);
    }
    if (caller_page != 0) closform(online_main_form);
  }
  // Gives the application and program back to the caller, whether or not a roll was shown.
  setapp(application, program, 10);
  return result;
}
