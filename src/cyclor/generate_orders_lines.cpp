// The work-file lines of one standard order.
#include "src/cyclor/generate_orders_lines.h"

#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/cyclor/load/work_file.h"
#include "src/datafile/access/row_access.h"

namespace {

// The template's own columns, shared by its lines and its trailing comment.
work_line header_values(const ophead_rec& h, const char* month) {
  work_line values;
  values.order_no = std::string(row_text(h.order_no));
  values.customer = std::string(row_text(h.customer));
  values.order_date = std::string(row_text(h.date_received));
  // Both dates come from date_received; the header's date_required appears only in the trailing
  // comment.
  values.required_date = values.order_date;
  values.customer_order = std::string(row_text(h.customer_order));
  values.produce_invs = std::string(row_text(h.produce_invs));
  values.month = month;
  values.order_discount = h.order_discount;
  return values;
}

// Looks up the line's project row under the opdet_key_length bytes that start at order_no. Without
// a row the codes stay as they were, which is no error; a failed table is caught later, when
// generate_from asks dbi_storage_failure.
void read_project_codes(const template_copy_settings& s, const opdet_rec& line, work_line& values) {
  if (!s.project_installed) return;
  char key[128] = {};
  std::memcpy(key, line.order_no, opdet_key_length);
  opdetpr_rec project{};
  if (ARead(s.opdetpr_handle, readmode::exact, key, 1, lockflag::none, &project,
            sizeof project) < 0)
    return;
  values.project_code = std::string(row_text(project.project_code));
  values.cost_code = std::string(row_text(project.cost_code));
}

}  // namespace

// Gathers the whole order in memory, and the caller writes it only on true, so a failure halfway
// leaves no partial order in the work file.
bool copy_template_lines(const ophead_rec& header, const template_copy_settings& s,
                         template_copy& copy) {
  copy = {};
  const work_line template_values = header_values(header, s.month);
  const std::string order = template_values.order_no.substr(0, 10);
  char key[128] = {};
  std::strncpy(key, order.c_str(), sizeof key - 1);
  // A table that fails copies nothing: the run stops on the failure.
  int status = ARead(s.opdet_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  // The key holds the order number alone, so this read serves to set the position for the loop; a
  // plain miss is not a failure.
  if (read_failed(status)) return false;
  opdet_rec line{};
  std::string text;
  while ((status = ARead(s.opdet_handle, readmode::next, key, 1, lockflag::none, &line, sizeof line)) >= 0 &&
         std::strncmp(line.order_no, order.c_str(), 10) == 0) {
    // A fresh copy for each line keeps one line's project codes from reaching the next.
    work_line values = template_values;
    values.warehouse = std::string(row_text(line.warehouse));
    values.product = std::string(row_text(line.product));
    // Only the quantity is multiplied, prices and cost are not: 5 ordered with multiplier 3 gives
    // 15.
    values.quantity = line.unit_qty_ordered * s.multiplier;
    values.net_price = line.unit_net_price;
    values.list_price = line.unit_list_price;
    values.discount = line.discount;
    values.description = std::string(row_text(line.description2));
    values.unit = std::string(row_text(line.unit));
    values.cost = line.cost;
    read_project_codes(s, line, values);
    if (!work_line_write(values, work_line_shape::template_line, s.quantity_decimals, text))
      return false;
    copy.lines += text;
    // Comment lines are written but add nothing to the total; a line value of 40 with multiplier 3
    // adds 120.
    if (line.line_type[0] != opdet_line_type::comment) copy.value += line.value * s.multiplier;
  }
  // The loop also ends normally, at another order's line or the end of the table; only a failed
  // read discards the copy.
  if (read_failed(status)) return false;
  // An order without lines still succeeds, with just this comment or with empty text.
  if (s.trailing_comment) {
    const std::string comment = fmsg("rec_inv_comm", std::string(row_text(header.date_received)).c_str(),
                                     std::string(row_text(header.date_required)).c_str(), 0);
    if (!work_line_write(work_trailing_comment(template_values, comment),
                         work_line_shape::trailing_comment, s.quantity_decimals, text))
      return false;
    copy.lines += text;
  }
  return true;
}
