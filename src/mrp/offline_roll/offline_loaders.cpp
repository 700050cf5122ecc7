// The offline roll's loaders: one entry per open quantity of the product's
// sales lines, purchase lines, works orders and their components, forecast
// groups and MRP planned records.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/offline_roll/offline_roll.h"
#include "src/mrp/roll/mr_settings.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Turns what is still open for one product into dated entries in the run's work file. The loaders
// walk the product's rows, leave out those whose warehouse, status or quantity does not count, and
// pass the rest to offline_write with a day, a direction and the source letter from which the
// pages pick a column and a sign. Product, warehouse and settings come from the run and must be
// set before a loader is called. No loader returns a result: a table that cannot be opened ends
// its loader, and entries written before that stay.
std::string loader_product_key(const offline_run& run) {
  char key[21];
  std::snprintf(key, sizeof key, "%-20.20s", run.product);
  return key;
}

// With several warehouses pooled, every row passes. Otherwise exactly two characters are compared,
// so neither text needs to end after its warehouse code.
bool loader_warehouse_wanted(const offline_run& run, const char* warehouse) {
  return run.settings.multi_warehouse || std::strncmp(warehouse, run.warehouse, 2) == 0;
}

// Reads the header of the number unless it is the one in hand; false (said)
// when it is missing or cannot be read.
template <class Row>
bool loader_header(int handle, const char* number, Row& header, bool& held, const char* missing) {
  // Consecutive lines of one order reuse the header already read. The comparison takes the first
  // 10 bytes of the row as the order number, so Row must begin with that field.
  if (held && std::memcmp(&header, number, 10) == 0) return true;
  char key[121] = {};
  std::memcpy(key, number, 10);
  const int status = dbi_read(handle, 1, key, 1, 0, &header, sizeof header);
  // A failed read clears held, so the next line cannot match its number against a buffer that
  // holds no properly read header.
  held = status >= 0;
  if (held) return true;
  if (status == dbstatus::missing) fpopmsg(missing, trimmed_right(field_text(number, 10)).c_str(), 0);
  else roll_walk_failed(status);
  return false;
}

// The lines table of orders whose headers opened: a company without it has
// no such lines; one that cannot be opened is told.
void loader_lines_not_open(const char* message, const char* directory, int file) {
  // Goes by the error code the failed open left behind, so it must be called before any other
  // table call can change that code.
  if (*Geterrcode() != dbstatus::missing) roll_cannot_open(message, directory, file);
}

}  // namespace

// Sales demand becomes 'S' entries with direction '-'. The header is needed beside the line
// because its status decides which quantity counts and whether the order counts at all.
void offline_load_sales(offline_run& run) {
  const mr_settings s = *mr_get_settings(0);
  TableHandle headers, lines;
  if (!roll_open_table(ophead_file, headers)) {
    roll_cannot_open("cannot_open_so", s.op_directory, ophead_file);
    return;
  }
  if (!roll_open_table(opdet_file, lines)) {
    loader_lines_not_open("cannot_open_so", s.op_directory, opdet_file);
    return;
  }
  ophead_rec header;
  bool held = false;
  opdet_rec line;
  roll_each_row(lines.handle(), 2, loader_product_key(run), offsetof(opdet_rec, product), line, [&] {
    const char line_status = line.order_line_status[0];
    if (!loader_warehouse_wanted(run, line.warehouse) || line_status == 'D') return;
    // The header is read before the day is settled, because a line without a usable date of its
    // own falls back on the header's date_required.
    if (!loader_header(headers.handle(), line.order_no, header, held, "no_so_header")) return;
    int day = run.settings.so_line_dates ? roll_date_day(&line, 66) : 0;
    if (day < 1) day = roll_date_day(&header, offsetof(ophead_rec, date_required));
    const std::string number = field_text(line.order_no, 10);
    // The day is part of the entry's key, so a line with neither date is reported and left out.
    if (day < 1) {
      fpopmsg("bad_so_date", trimmed_right(number).c_str(), 0);
      return;
    }
    const char status = header.status[0];
    // The quantity at 218 is taken off the one at 202 for header status '1' or line status 'B',
    // and off the one at 210 otherwise. With 100 at 202, 60 at 210 and 40 at 218, that leaves 60
    // open in the first case and 20 in the second.
    const double open =
        roll_double(&line, status == '1' || line_status == 'B' ? 202 : 210) - roll_double(&line, 218);
    if (open > 0 && status != 'S' && status != 'Q' && status != '9')
      offline_write(run, line.warehouse, day, '-', 'S', open, number.c_str());
  });
}

void offline_load_purchases(offline_run& run) {
  const mr_settings s = *mr_get_settings(0);
  TableHandle headers, lines;
  if (!roll_open_table(pohead_file, headers)) {
    roll_cannot_open("cannot_open_po", s.po_directory, pohead_file);
    return;
  }
  if (!roll_open_table(podet_file, lines)) {
    loader_lines_not_open("cannot_open_po", s.po_directory, podet_file);
    return;
  }
  // The yield belongs to the product and not to a line, so one read from the stock row serves the
  // whole walk.
  const double yield = roll_double(&run.stock, 1418);
  pohead_rec header;
  bool held = false;
  podet_rec line;
  roll_each_row(lines.handle(), 2, loader_product_key(run), offsetof(podet_rec, product), line, [&] {
    if (!loader_warehouse_wanted(run, line.warehouse)) return;
    double open = roll_double(&line, 221) - roll_double(&line, 229);
    // Only the share expected to be usable counts: 200 open at a yield of 90 becomes 180. A yield
    // of zero or less leaves the quantity as it is instead of wiping it out.
    if (run.settings.yield && open > 0 && yield > 0) open = open * yield / 100;
    // Lines with nothing open leave here, before date and header are looked at, so they raise no
    // message about either.
    if (open <= 0) return;
    const std::string number = field_text(line.order_no, 10);
    const int day = roll_date_day(&line, 124);
    if (day < 1) {
      fpopmsg("bad_po_date", trimmed_right(number).c_str(), 0);
      return;
    }
    if (!loader_header(headers.handle(), line.order_no, header, held, "no_po_header")) return;
    if (header.status[0] != 'C' && header.status[0] != '9')
      offline_write(run, line.warehouse, day, '+', 'P', open, number.c_str());
  });
}

// Loads the product in both its roles: 'F' entries for what works orders have still to produce of
// it, then 'U' entries for what they have still to draw of it as a component. The first pass reads
// order headers, the second reads component lines and looks up the header of each.
void offline_load_works(offline_run& run) {
  const mr_settings s = *mr_get_settings(0);
  TableHandle headers, lines;
  if (!roll_open_table(bmwoh_file, headers)) {
    roll_cannot_open("cannot_open_wo", s.bm_directory, bmwoh_file);
    return;
  }
  const offline_settings& o = run.settings;
  // Both passes use this one test, so an order that is left out loses its output and its component
  // demand together. An order whose trial_kit is not 'N' counts only when the trial_works_orders
  // setting is on.
  const auto counted = [&](const bmwoh_rec& order) {
    return order.status[0] != 'C' && (order.trial_kit[0] == 'N' || o.trial_works_orders);
  };
  bmwoh_rec order;
  const auto finished_product = [&] {
    // The multi-warehouse walk below hands over orders of every product, so the product has to be
    // checked here.
    if (std::strncmp(order.product, run.product, 20) != 0 || !counted(order)) return;
    double open = order.quantity_required - order.quantity_finished;
    if (o.include_rejected && order.quantity_rejected > 0) open -= order.quantity_rejected;
    // With 100 required, 20 finished, 5 rejected and both settings on, 75 are open, and a reject
    // percentage of 10 brings them down to 67.5. A percentage of 100 or more is not applied.
    if (o.rejects && open > 0 && order.reject_percentage < 100) open = open * (100 - order.reject_percentage) / 100;
    if (open <= 0) return;
    const std::string number = field_text(order.order_number, 11);
    const int day = roll_date_day(&order, offsetof(bmwoh_rec, date_required));
    if (day < 1) fpopmsg("bad_wo_date", trimmed_right(number).c_str(), 0);
    else offline_write(run, order.warehouse, day, '+', 'F', open, number.c_str());
  };
  if (run.settings.multi_warehouse) {
    // Key 2 leads with the warehouse: every warehouse's orders of the product.
    char key[121] = {};
    int status;
    // Mode 4 serves the first read only and mode 2 each read after it. The product cannot narrow
    // this search because it is not the leading part of the key, so the walk covers the whole key.
    for (int mode = 4; (status = dbi_read(headers.handle(), mode, key, 2, 0, &order, sizeof order)) >= 0; mode = 2)
      finished_product();
    // Running out of rows is the normal end of the walk; any other negative status is reported.
    if (!dbstatus::no_row(status)) roll_walk_failed(status);
  } else {
    roll_each_row(headers.handle(), 2, stock_key(run.warehouse, run.product), offsetof(bmwoh_rec, warehouse), order,
                  finished_product);
  }
  // The 'F' entries are already written at this point, so a lines table that does not open costs
  // only the component demand.
  if (!roll_open_table(bmwod_file, lines)) {
    loader_lines_not_open("cannot_open_wo", s.bm_directory, bmwod_file);
    return;
  }
  popup(fmsg("loading_bm_2", 0), nullptr);
  bmwoh_rec header;
  bool held = false;
  bmwod_rec line;
  roll_each_row(lines.handle(), 2, loader_product_key(run), offsetof(bmwod_rec, product), line, [&] {
    if (line.line_type != 'P' || !loader_warehouse_wanted(run, line.warehouse)) return;
    const double open = line.quantity_required - line.quantity_issued;
    if (open <= 0) return;
    const std::string number = field_text(line.order_number, 10);
    const int day = roll_date_day(&line, offsetof(bmwod_rec, date));
    if (day < 1) {
      fpopmsg("bad_wd_date", trimmed_right(number).c_str(), 0);
      return;
    }
    // The header comes last, after the tests that need only the line, so lines that drop out
    // anyway cost no extra read.
    if (!loader_header(headers.handle(), line.order_number, header, held, "no_wo_header")) return;
    if (counted(header)) offline_write(run, line.warehouse, day, '-', 'U', open, number.c_str());
  });
}

// Writes 'G' entries from two tables: period rows, which need a header that allows them, and
// mrgrpr rows, which are taken without one. The group option does not stop the loading, as
// offline_next_visible hides the entries when it is off; here it only decides whether a table that
// does not open is reported.
void offline_load_groups(offline_run& run) {
  const mr_settings s = *mr_get_settings(0);
  TableHandle headers, periods, rows;
  if (!roll_open_table(mrgrph_file, headers)) {
    if (run.group_option) roll_cannot_open("cannot_open_gh", s.mr_directory, mrgrph_file);
    return;
  }
  if (!roll_open_table(mrgrpd_file, periods)) {
    if (run.group_option) roll_cannot_open("cannot_open_gd", s.mr_directory, mrgrpd_file);
    return;
  }
  mrgrpd_rec period;
  roll_each_row(periods.handle(), 2, loader_product_key(run), offsetof(mrgrpd_rec, product), period, [&] {
    if (!loader_warehouse_wanted(run, period.warehouse) || period.quantity <= 0) return;
    const std::string reference = field_text(period.group_number, 10);
    const int day = roll_six_digit_day(&period, offsetof(mrgrpd_rec, day));
    if (day < 1) {
      fpopmsg("bad_gd_date", trimmed_right(reference).c_str(), 0);
      return;
    }
    // The header is read directly and not through loader_header, which would report a missing one;
    // here that is no error.
    char key[121] = {};
    std::memcpy(key, period.group_number, 10);
    mrgrph_rec header;
    // A missing header leaves its line out; one that cannot be read is told.
    if (const int status = dbi_read(headers.handle(), 1, key, 1, 0, &header, sizeof header); status < 0) {
      if (status != dbstatus::missing) roll_walk_failed(status);
      return;
    }
    if (header.type == 'M') return;
    offline_write(run, period.warehouse, day, '-', 'G', period.quantity, reference.c_str());
  });
  popup(fmsg("loading_gr_2", 0), nullptr);
  // The period entries are kept even when this second table cannot be opened.
  if (!roll_open_table(mrgrpr_file, rows)) {
    if (run.group_option) roll_cannot_open("cannot_open_gr", s.mr_directory, mrgrpr_file);
    return;
  }
  mrgrpr_rec row;
  roll_each_row(rows.handle(), 2, loader_product_key(run), offsetof(mrgrpr_rec, product), row, [&] {
    if (row.flag == 'R' || !loader_warehouse_wanted(run, row.warehouse) || row.quantity <= 0) return;
    const std::string reference = field_text(row.group_number, 10);
    const int day = roll_six_digit_day(&row, offsetof(mrgrpr_rec, day));
    if (day < 1) {
      fpopmsg("bad_gr_date", trimmed_right(reference).c_str(), 0);
      return;
    }
    offline_write(run, row.warehouse, day, '-', 'G', row.quantity, reference.c_str());
  });
}

// Planned records change letters on the way: type 'W' becomes source 'M', 'P' becomes 'B' and 'R'
// stays 'R'. As with the groups, the option governs only the message about the table, not the
// loading.
void offline_load_mrp(offline_run& run) {
  const mr_settings s = *mr_get_settings(0);
  TableHandle records;
  if (!roll_open_table(mrmrpr_file, records)) {
    if (run.mrp_option) roll_cannot_open("cannot_open_mr", s.mr_directory, mrmrpr_file);
    return;
  }
  mr_planned_record p;
  roll_each_row(records.handle(), 2, loader_product_key(run), offsetof(mr_planned_record, product), p, [&] {
    if (!loader_warehouse_wanted(run, p.alternative_warehouse) || p.order_quantity <= 0) return;
    std::string reference;
    char source;
    switch (p.type) {
      case 'W': source = 'M', reference = fmsg("MRP_make", "", 0); break;
      case 'P': source = 'B', reference = fmsg("MRP_buy", "", 0); break;
      case 'R':
        source = 'R', reference = fmsg("mrp_order", field_text(&p.text_start, 7).c_str(), 0);
        break;
      default:
        // A record of another type has no source letter, so it is named by its first 35 bytes and
        // left out.
        fpopmsg("bad_mrp_type", trimmed_right(field_text(reinterpret_cast<const char*>(&p), 35)).c_str(), 0);
        return;
    }
    // The record's day is passed on without the test for a day below 1 that the other loaders
    // make; for day 0, offline_line leaves the date blank. The reference is cut to the 11
    // characters an entry keeps.
    offline_write(run, p.warehouse, p.day, '+', source, p.order_quantity, reference.substr(0, 11).c_str());
  });
}
