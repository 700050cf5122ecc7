// The print run of a picking list.
#include "src/despatch/picking/print/pick_print_run.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/screens/main_form.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/common/screens/spool_tickover.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/print/pick_order_blocks.h"
#include "src/despatch/picking/print/pick_print_lines.h"
#include "src/despatch/picking/print/pick_print_row.h"
#include "src/despatch/picking/print/pick_sort_table.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Prints one picking list from the opening of its spool file to its close. The rows pass through
// breaks from wide to narrow: zone, order, warehouse, bin, product. A break closes the running
// group and clears its totals; the zone, order and warehouse breaks also empty the remembered
// narrower values, so those breaks follow for the same row. Everything remembered between rows
// lives in run.print. A serious read failure stops the walk, but the spool file is still closed
// before the user is told.
constexpr int paper_length = 6;

char pick_print_run_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Both the switch and the run's choice are needed; the choice alone changes nothing.
bool order_separation(const pick_run& run) { return run.da0450_on && pick_print_run_lower(run.sep_by_order) == 'y'; }

// True from start_print until zone_step has seen the first row, so it also tells a zone print that
// has printed nothing.
bool paper_is_sentinel(const pick_print_state& p) {
  return std::strncmp(p.paper_code, HighChar(paper_length), paper_length) == 0;
}

// Must be matched by pick_print_run_end_forms under the same conditions, once for each spool file,
// as each zone opens its own.
void pick_print_run_select_forms(pick_run& run) {
  FILE* spool = run.print.spool_handle;
  useprint("pick_list", spool);
  if (pick_print_run_lower(run.show_batches) == 'y') useprint("pick_list_batch", spool);
  if (run.da0450_on) useprint("pick_list_extend", spool);
}

void pick_print_run_end_forms(const pick_run& run) {
  endprint("pick_list");
  if (pick_print_run_lower(run.show_batches) == 'y') endprint("pick_list_batch");
  if (run.da0450_on) endprint("pick_list_extend");
}

void open_spool(pick_run& run) {
  // The handle must be filled before the forms are selected, since they are tied to it.
  spoolopn(4, getprog(), &run.print.spool_handle, &run.print.spool_no, "");
  pick_print_run_select_forms(run);
}

// The header block of a spool file: with the prompts and the reprint text on
// the first, the list number alone on the files of later zones.
void header_block(pick_run& run, bool first_file) {
  pick_print_state& p = run.print;
  const char* no = p.list_no;
  const bool reprint = pick_print_run_lower(run.action) == 'r';
  const std::string reprint_text = first_file && reprint ? fmsg("op_plreprint", nullptr) : "";
  const std::string cust = fmsg("cust_prompt", nullptr);
  const std::string code = fmsg("code_prompt", nullptr);
  const std::string name = fmsg("name_prompt", nullptr);
  if (pick_print_run_lower(run.print_list) == 's') {
    if (first_file)
      printhdx("summary_header", "pick_list_no", no, "reprint", reprint_text.c_str(), 0);
    else
      printhdx("summary_header", "pick_list_no", no, 0);
    // Whether the layout has a long description is asked of the form this kind of print uses.
    // bind_fixed_fields depends on the answer, so the first header block must come before it.
    p.long_desc_on = field_exists("pick_list", "last_long_stdesc");
  } else if (pick_print_run_lower(run.show_batches) == 'y') {
    if (first_file)
      printhdx("bats_header", "pick_list_no", no, "cust1_prompt", cust.c_str(), "code_prompt", code.c_str(),
               "cust2_prompt", cust.c_str(), "name_prompt", name.c_str(), "reprint", reprint_text.c_str(), 0);
    else
      printhdx("bats_header", "pick_list_no", no, 0);
    p.long_desc_on = field_exists("pick_list_batch", "stock_long_desc");
  } else {
    if (first_file) {
      const std::string del = fmsg("del_prompt", nullptr);
      const std::string meth = fmsg("meth_prompt", nullptr);
      printhdx("page_header", "pick_list_no", no, "cust1_prompt", cust.c_str(), "code_prompt", code.c_str(),
               "cust2_prompt", cust.c_str(), "name_prompt", name.c_str(), "del_prompt", del.c_str(), "meth_prompt",
               meth.c_str(), "reprint", reprint_text.c_str(), 0);
    } else {
      printhdx("page_header", "pick_list_no", no, 0);
    }
    p.long_desc_on = field_exists("pick_list", "stock_long_desc");
  }
}

// Binds buffers, not values: it runs once before the first row, and the later steps change the
// text inside them. The zone files that follow print with the same bindings.
void bind_fixed_fields(pick_run& run) {
  pick_print_state& p = run.print;
  p.field_count = 0;
  auto bind = [&](const char* field, const char* buffer) { usefield(++p.field_count, field, 0, buffer, ""); };
  bind("pick_list_no", p.list_no);
  bind("bin_location", p.bin_location);
  bind("seqno", p.seqno);
  bind("sales_order", p.sales_order);
  bind("so_detail", p.so_detail);
  bind("warehouse", p.warehouse);
  bind("component", p.component);
  bind("description", p.description);
  if (UsingDA0277()) {
    bind("section", p.section);
    bind("sect_desc1", p.sect_desc[0]);
    bind("sect_desc2", p.sect_desc[1]);
    bind("sect_desc3", p.sect_desc[2]);
    bind("sect_desc4", p.sect_desc[3]);
    bind("sect_status", p.sect_status);
    bind("sect_prom", p.sect_prom);
    bind("sect_due", p.sect_due);
    bind("sect_ship", p.sect_ship);
  }
  bind("units", p.units);
  bind("status", p.status);
  bind("cust_code", p.cust_code);
  bind("cust_name", p.cust_name);
  bind("del_method", p.del_method);
  if (run.multi_unit > 0) {
    bind("trans_unit", p.trans_unit);
    bind("trans_qty", p.trans_qty);
  }
  // The "last" fields serve the total blocks, which print when the next product's row has already
  // been read.
  bind("last_warehouse", p.last_warehouse);
  bind("last_bin", p.last_bin);
  bind("last_component", p.last_component);
  bind("last_units", p.last_units);
  bind("last_description", p.last_description);
  bind("comp_total_pick", p.comp_total_pick);
  bind("comp_total_desp", p.comp_total_desp);
  // The summary's own field names share the buffers of the ordinary total fields, so both show the
  // same figures.
  bind("sum_last_component", p.last_component);
  bind("sum_last_units", p.last_units);
  bind("sum_comp_total_pick", p.comp_total_pick);
  if (p.long_desc_on) {
    bind("stock_long_desc", p.stock_long_desc);
    bind("last_long_stdesc", p.last_long_stdesc);
  }
  if (run.da0450_on) {
    bind("weight", p.weight);
    bind("volume", p.volume);
  }
  // pick_row_line goes back to this number before it binds the changing fields of a row.
  p.fixed_field_count = p.field_count;
}

// The weight and volume of the whole list are left alone, as the tail block needs them.
void reset_group_totals(pick_print_state& p) {
  p.comp_pick_total = p.comp_desp_total = p.comp_weight_total = p.comp_volume_total = 0.0;
  p.line_weight = p.line_volume = 0.0;
}

// Several breaks can call this for one row. The first prints the total and sets the count to 0, so
// the others, like the first row's breaks, fall to the printblk branch.
void close_group(pick_run& run) {
  if (run.print.group_lines >= 1)
    run.gosub.call("comp_total", [&] { comp_total(run); });
  else
    printblk(run.print.spool_handle, 1, 0);
}

void print_tail(pick_run& run) {
  pick_print_state& p = run.print;
  // Borrows the buffers of the row's weight and volume, which is harmless once the last line and
  // total are out.
  pick_figure_text(p.weight, sizeof p.weight, run.weight_format, p.list_weight_total);
  pick_figure_text(p.volume, sizeof p.volume, run.volume_format, p.list_volume_total);
  printfld("pick_list_tail", "tot_weight", p.weight, "tot_volume", p.volume, 0);
}

// Names the zone's paper for the spool file; a refusal is told and printing
// goes on.
void set_paper(pick_run& run) {
  pick_print_state& p = run.print;
  if (sp_setpr(p.spool_handle, p.paper_code) < 0) fpopmsg("invalid_paper", p.paper_code, 0);
}

void zone_step(pick_run& run) {
  pick_print_state& p = run.print;
  // The first row gives the open file its zone and so causes no break. The zone is the first six
  // characters of the sort row.
  if (paper_is_sentinel(p)) copy_text(p.paper_code, p.sort_row, paper_length);
  if (std::strncmp(p.sort_row, p.paper_code, paper_length) == 0) return;
  close_group(run);
  if (run.da0450_on) print_tail(run);
  pick_print_run_end_forms(run);
  // The paper must be named while the old file is still open and paper_code still holds the zone
  // that ended, so the new code is copied at the very end.
  set_paper(run);
  spoolcl(p.spool_handle, p.spool_no);
  reset_group_totals(p);
  // With these empty, the first row of the new file breaks at the levels below. An empty
  // last_order also makes order_step print the address at once instead of asking for a page.
  p.last_order[0] = p.last_warehouse[0] = p.last_bin[0] = p.last_component[0] = '\0';
  open_spool(run);
  header_block(run, false);
  copy_text(p.paper_code, p.sort_row, paper_length);
}

// Runs only when orders are printed apart. The first order of a file gets its address here; for a
// later one the page is merely marked as due, and page_step prints the address at its top.
void order_step(pick_run& run) {
  pick_print_state& p = run.print;
  copy_text(p.this_order, run.pick_row.line_ref, 10);
  if (std::strcmp(p.this_order, p.last_order) == 0) return;
  if (!p.last_order[0]) {
    print_order_address("order_header", run.pick_row, run.ophead_handle);
    // Keeps a row of the order being printed, because its comments are due at the foot, when
    // run.pick_row has moved on to another order.
    p.order_pick_row = run.pick_row;
  } else {
    p.page_break = -1;
  }
  // Closes the old order's group now, so its total lands ahead of the page throw.
  close_group(run);
  reset_group_totals(p);
  std::snprintf(p.last_order, sizeof p.last_order, "%s", p.this_order);
  p.last_warehouse[0] = p.last_bin[0] = p.last_component[0] = '\0';
}

void warehouse_break(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  if (std::strncmp(row.stock_wh, p.last_warehouse, 2) == 0 && strnlen(row.stock_wh, 2) == std::strlen(p.last_warehouse)) {
    // Blank on a repeat, so the warehouse shows only on the first line after a change;
    // last_warehouse keeps the code for the total block.
    p.warehouse[0] = '\0';
    return;
  }
  // A page throw already due (a new order) stays due whatever the flag says.
  if (!order_separation(run) && p.last_warehouse[0] && run.separate_wh_flag) p.page_break = -1;
  // The total block prints the last_ fields, so the group is closed before they take the new
  // values.
  close_group(run);
  reset_group_totals(p);
  copy_text(p.warehouse, row.stock_wh, 2);
  copy_text(p.last_warehouse, row.stock_wh, 2);
  // Empties the bin and product so that a new warehouse starts both afresh, even where the same
  // bin code or product comes next.
  p.last_bin[0] = p.last_component[0] = '\0';
}

void bin_break(pick_run& run) {
  pick_print_state& p = run.print;
  char bin[11];
  // The copy is ended, so a bin code that fills its ten characters can be compared with strcmp.
  copy_text(bin, run.pick_row.bin_location, 10);
  if (std::strcmp(bin, p.last_bin) == 0) {
    // As with the warehouse, a repeated bin prints blank while last_bin keeps it.
    p.bin_location[0] = '\0';
    return;
  }
  close_group(run);
  reset_group_totals(p);
  std::snprintf(p.last_bin, sizeof p.last_bin, "%s", bin);
  std::snprintf(p.bin_location, sizeof p.bin_location, "%s", bin);
}

// Called when a new product starts and the layout has the field. Services are looked up by product
// code alone, stock by warehouse and product.
void long_description(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  p.stock_long_desc[0] = '\0';
  if (row.service_mark == -1.0) {
    char key[21];
    std::snprintf(key, sizeof key, "%-20.20s", row.product);
    opserv_rec service{};
    const int status = ARead(run.opserv_handle, readmode::exact, key, 1, lockflag::none, &service, sizeof service);
    if (!dbstatus::no_row(status)) pick_print_read_ended(run, status);
    if (status >= 0) copy_text(p.stock_long_desc, service.description2, 41);
  } else {
    char key[23];
    set_stock_key(key, row.stock_wh, row.product);
    const int status =
        ARead(run.stock_handle, readmode::exact, key, 1, lockflag::none, &run.stock_row, sizeof run.stock_row);
    if (!dbstatus::no_row(status)) pick_print_read_ended(run, status);
    if (status >= 0) copy_text(p.stock_long_desc, run.stock_row.long_description, 41);
  }
  // The copy stays for the total block after product_break has blanked the line's own text on a
  // repeat.
  std::snprintf(p.last_long_stdesc, sizeof p.last_long_stdesc, "%s", p.stock_long_desc);
}

void product_break(pick_run& run) {
  pick_print_state& p = run.print;
  const oppick_rec& row = run.pick_row;
  char product[21];
  copy_text(product, row.product, 20);
  if (std::strcmp(product, p.last_component) == 0) {
    // A further row of the same product prints without repeating its name and description, but
    // still counts as a line of the group.
    p.component[0] = p.description[0] = p.stock_long_desc[0] = '\0';
    p.line_weight = p.line_volume = 0.0;
    ++p.group_lines;
    return;
  }
  // Must come before the fields below change, since the total still has to name the product that
  // ended.
  close_group(run);
  reset_group_totals(p);
  // weight_and_volume and comp_total both go by this mark, so it is set before the row's values
  // are made.
  p.comp_is_service = row.service_mark == -1.0 ? 1 : 0;
  copy_text(p.units, row.pick_unit, 6);
  copy_text(p.last_units, row.pick_unit, 6);
  copy_text(p.description, row.description, 41);
  copy_text(p.last_description, row.description, 41);
  std::snprintf(p.component, sizeof p.component, "%s", product);
  std::snprintf(p.last_component, sizeof p.last_component, "%s", product);
  if (p.long_desc_on) long_description(run);
  // Set after the close, which needs the old count. It makes the next close print a total, even
  // for a single row.
  p.group_lines = 1;
}

// Runs after the breaks have printed the old totals and before the new row's line, so the line is
// the first on its page.
void page_step(pick_run& run) {
  pick_print_state& p = run.print;
  const bool by_order = order_separation(run);
  if (by_order) {
    // Still the old order: its comments close the page before the throw. With orders printed apart
    // only a new order asks for a page, so an order's comments come out once here.
    print_order_comments("order_comment", p.order_pick_row, run.opdet_handle);
    p.order_pick_row = run.pick_row;
  }
  printpg(p.spool_handle);
  p.page_break = 0;
  if (by_order) print_order_address("order_header", run.pick_row, run.ophead_handle);
}

void start_print(pick_run& run) {
  pick_print_state& p = run.print;
  open_spool_tickover("printing_pick_list");
  copy_text(p.list_no, run.list_no.c_str(), 6);
  open_spool(run);
  // The header block comes before the binding, which needs the long_desc_on it sets.
  header_block(run, true);
  bind_fixed_fields(run);
  reset_group_totals(p);
  p.list_weight_total = p.list_volume_total = 0.0;
  p.order_pick_row = {};
  p.last_order[0] = p.last_warehouse[0] = p.last_bin[0] = p.last_component[0] = '\0';
  p.stock_long_desc[0] = p.last_long_stdesc[0] = '\0';
  p.group_lines = 0;
  // Starts at 1 because the count is shown before it goes up.
  p.rows_spooled = 1;
  p.page_break = 0;
  // The day that set_batch holds against the expiry of each batch.
  p.required_day = datchk(run.header_row.date_required);
  std::memset(p.sort_row, 0, sizeof p.sort_row);
  // Printing by order or by zone needs the rows in another sequence, so a sort table is built for
  // it. Otherwise -1 marks that there is none.
  p.sort_handle = order_separation(run) || pick_zone_printing()
                      ? pick_sort_file_build(p.sort_table_name, run.oppick_handle, p.list_no, run.ophead_handle)
                      : -1;
  std::memset(&run.pick_row, 0, sizeof run.pick_row);
  // The walk starts from a row that holds the list number and nothing else.
  std::memcpy(run.pick_row.list_no, p.list_no, 6);
  // An empty key places the sort table ahead of its first row. A failure here is told at once, and
  // the print goes on to its end so that the spool file is closed.
  char empty[pick_sort_row_size] = {};
  if (!pick_position(run.oppick_handle, p.list_no, 1) || (p.sort_handle != -1 && !pick_position(p.sort_handle, empty, 1)))
    fpopmsg("list_unreadable", run.list_no.c_str(), dbi_error_text(), 0);
  // Marks that no zone is known yet; zone_step replaces it at the first row.
  if (pick_zone_printing()) copy_text(p.paper_code, HighChar(10), paper_length);
}

// Does for the last group, order and zone what the next row's breaks would have done, as no
// further row comes.
void end_print(pick_run& run) {
  pick_print_state& p = run.print;
  const bool zones = pick_zone_printing();
  if (p.group_lines >= 1) run.gosub.call("comp_total", [&] { comp_total(run); });
  // Comments are printed when the order after them begins, so those of the last order are still
  // due here.
  if (order_separation(run)) print_order_comments("order_comment", p.order_pick_row, run.opdet_handle);
  if (run.da0450_on) print_tail(run);
  close_spool_tickover();
  pick_print_run_end_forms(run);
  // A zone-printed list that printed no row has no zone to name.
  if (zones && p.paper_code[0] && !paper_is_sentinel(p)) set_paper(run);
  // The spool is closed after the forms have ended and the paper is named. The handle is then
  // emptied so that it is not used again.
  spoolcl(p.spool_handle, p.spool_no);
  p.spool_handle = nullptr;
  // The sort table serves this print alone: it is closed, then dropped, and its name and handle
  // are reset. run.status holds the result of the close from here on.
  if (p.sort_handle != -1) {
    run.status = dbi_close(p.sort_handle, 0);
    dbi_drop(p.sort_table_name.c_str(), 0, 1);
    p.sort_table_name.clear();
    p.sort_handle = -1;
  }
}

}  // namespace

// Zones must be switched on and the sort must be by zone; with one of them missing the list goes
// to a single spool file.
bool pick_zone_printing() { return picking_statics().zones_on && pick_sort_by_zone(); }

void print_list(pick_run& run) {
  run.gosub.enter("print_list");
  pick_print_state& p = run.print;
  start_print(run);
  const bool zones = pick_zone_printing();
  const bool by_order = order_separation(run);
  const bool services = pick_print_run_lower(run.services) == 'y';
  p.read_failure = 0;
  int status;
  // The walk ends at the first row of another list, at the end of the table, or after a failure
  // kept while the previous row was printed.
  while ((status = pick_sort_next(run.oppick_handle, p.sort_handle, run.pick_row, p.sort_row)) >= 0 &&
         p.read_failure == 0 && std::strncmp(run.pick_row.list_no, p.list_no, 6) == 0) {
    // Passed over before the breaks, so a hidden service opens no group, throws no page and is not
    // counted.
    if (run.pick_row.service_mark == -1.0 && !services) continue;
    if (zones) zone_step(run);
    pick_row_start(run);
    if (by_order) order_step(run);
    warehouse_break(run);
    bin_break(run);
    product_break(run);
    // Must follow the breaks, which print and clear the old group's totals before this row adds
    // its own.
    pick_row_values(run);
    if (p.page_break) page_step(run);
    pick_row_line(run);
    // Kept for comp_total, which runs when the next row has taken the place of this one. After a
    // grouped line it is the mark of the group's last row.
    p.last_bundle_mark = run.pick_row.bundle_mark;
  }
  // The end of the table or a row of another list is a normal end and is not kept as a failure.
  pick_print_read_ended(run, status);
  end_print(run);
  // A row that could not be read leaves the printed list short: told.
  if (p.read_failure != 0)
    pick_tell(run, "list_unreadable", run.list_no.c_str(), std::to_string(p.read_failure).c_str());
}
