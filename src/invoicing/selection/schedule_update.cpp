// The delivery schedules of invoiced orders: link rows marked invoiced, the
// invoiced quantities and values added to the schedule details, the latest
// despatch date carried to details and headers, and a report line per order
// line on the system log.
#include "src/invoicing/selection/schedule_update.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/lines/schedule_line_values.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/schedule_rows.h"
#include "src/orderentry/serials/order_lines_walk.h"

namespace {

std::string qty_text(const invoice_run& run, double quantity) {
  char text[32];
  std::snprintf(text, sizeof text, run.qty_fmt, quantity);
  const char* digits = text;
  while (*digits == ' ') ++digits;
  return digits;
}

void so_error_line(const char* text) {
  FILE* log = sysopen();
  useprint("so_sys_form", log);
  printfld("sys_error", "error_field", text, 0);
  endprint("so_sys_form");
  sysclose(log);
}

void so_missing_error(const std::string& key, const char* table_message) {
  so_error_line(fmsg("so_missing", key.c_str(), fmsg(table_message, 0), 0));
}

void so_read_error(const char* table_message) { so_error_line(fmsg("so_read_error", fmsg(table_message, 0), 0)); }

void so_report_line(const invoice_run& run, const ophead_rec& head, const opdet_rec& line, const sodet_rec& detail,
                    const sosdet_rec& link, const sohead_rec& schedule) {
  FILE* log = sysopen();
  useprint("so_update_report", log);
  printfld("report_detail1", "wh", field_text(detail.warehouse, sizeof detail.warehouse).c_str(), "prod",
           field_text(detail.product, sizeof detail.product).c_str(), "desc",
           field_text(detail.description, sizeof detail.description).c_str(), "ord_no",
           field_text(link.order_no, sizeof link.order_no).c_str(), "req_qty",
           qty_text(run, link.requested_qty).c_str(), "desp_qty", qty_text(run, line.qty_despatched).c_str(), "desp_date",
           field_text(head.date_despatched, sizeof head.date_despatched).c_str(), "sch_ref_no",
           field_text(schedule.key, sizeof schedule.key).c_str(), "del_pnt_code",
           field_text(link.delivery_point, sizeof link.delivery_point).c_str(), "inv_no",
           field_text(head.invoice_no, sizeof head.invoice_no).c_str(), 0);
  endprint("so_update_report");
  sysclose(log);
}

// The order number the schedules are linked to: with invoicing by order the
// base order, the part before the first "/".
std::string schedule_base_order(const invoice_run& run, const ophead_rec& head) {
  std::string number = field_text(head.order_no, sizeof head.order_no);
  if (run.so_inv_by_order) number = number.substr(0, number.find('/'));
  return number.substr(0, sosdet_order_key_length);
}

// 1 found, 0 missing, -1 the read failed (each reported).
int schedule_detail_read(invoice_run& run, const sosdet_rec& link, sodet_rec& detail) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", sodet_key_length, link.detail_key);
  if (ARead(run.h_sodet, 1, key, 1, 0, &detail, sizeof detail) >= 0) return 1;
  if (*Geterrcode() == -2) {
    so_missing_error(key, "sd_file");
    return 0;
  }
  so_read_error("sd_file");
  return -1;
}

// The schedule header with lock, waited for while another user holds it.
bool schedule_header_read(invoice_run& run, const sosdet_rec& link, sohead_rec& schedule) {
  char key_text[sohead_key_length + 1];
  std::snprintf(key_text, sizeof key_text, "%.*s", sohead_key_length, link.detail_key);
  LockWait wait(std::string("schedule header ") + key_text);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    if (ARead(run.h_sohead, 1, key, 1, 1, &schedule, sizeof schedule) >= 0) return true;
    const int status = *Geterrcode();
    if (status == -8) {
      // Inside the document's transaction nobody is asked to wait (its rows
      // would stay held as long as the pop-up stood): the run waits its
      // bound, past which the document fails and the schedule is told once
      // the transaction has ended.
      if (run_attended() && !dbi_in_transaction()) {
        fpopmsg("sched_lock", key_text, 0);
        continue;
      }
      if (wait.again()) continue;
      if (dbi_in_transaction()) tell_after_transaction("sched_lock", key_text, 0);
    }
    if (status == -2)
      so_missing_error(key_text, "sh_file");
    else
      so_read_error("sh_file");
    return false;
  }
}

// Adds the order's lines of the detail's product to the three rows.
void schedule_lines_apply(invoice_run& run, const ophead_rec& head, sosdet_rec& link, sodet_rec& detail,
                          sohead_rec& schedule) {
  const std::string product_key = std::string(detail.warehouse, strnlen(detail.warehouse, 2)) +
                                  field_text(detail.product, sizeof detail.product);
  double quantity = 0, value = 0, tu_quantity = 0;
  std::string last_despatch;
  each_order_line_on(run.h_opdet, head.order_no, [&](const opdet_rec& line) {
    const std::string line_key =
        std::string(line.warehouse, strnlen(line.warehouse, 2)) + field_text(line.product, sizeof line.product);
    if (line_key != product_key) return true;
    so_report_line(run, head, line, detail, link, schedule);
    quantity += line.qty_despatched;
    value += line.value;
    tu_quantity += line.unit_qty_despatched;
    last_despatch = field_text(head.date_despatched, sizeof head.date_despatched);
    return true;
  });
  link.invoiced_tu_total += tu_quantity;
  set_row_text(link.status, "I");
  set_row_text(link.invoice_date, field_text(head.invoice_date, sizeof head.invoice_date));
  // The order-number field is a key: blank-padded as the key is read.
  if (!run.so_inv_by_order)
    std::snprintf(link.order_no, sizeof link.order_no, "%-*.*s", sosdet_order_key_length, sosdet_order_key_length,
                  field_text(head.invoice_no, sizeof head.invoice_no).c_str());
  set_row_text(detail.last_despatch_date, last_despatch);
  detail.invoiced_value_total += value;
  detail.despatched_total += quantity;
  detail.tu_despatched_total += tu_quantity;
  detail.last_invoice_qty = quantity;
  detail.last_invoice_tu_qty = tu_quantity;
  set_row_text(schedule.last_despatch_date, last_despatch);
}

}  // namespace

int schedule_update_for_order(invoice_run& run, const ophead_rec& head) {
  const std::string order = schedule_base_order(run, head);
  char order_key[sosdet_order_key_length + 1];
  std::snprintf(order_key, sizeof order_key, "%-*.*s", sosdet_order_key_length, sosdet_order_key_length,
                order.c_str());
  // The link rows of the order in key order: each is handled once, also
  // when it keeps the order number (invoicing by order) or its detail or
  // schedule could not be read.
  char key[121];
  std::snprintf(key, sizeof key, "%s", order_key);
  int mode = 1;
  for (;;) {
    sosdet_rec link{};
    const int status = ARead(run.h_sosdet, mode, key, 2, 0, &link, sizeof link);
    if (status == -2 || status == -4) return -1;
    if (status < 0) {
      so_read_error("ss_file");
      return 0;
    }
    mode = 2;
    if (field_text(link.order_no, sizeof link.order_no) != order) return -1;
    if (link.status[0] != 'O' && !(run.so_inv_by_order && link.status[0] == 'I')) {
      so_missing_error(field_text(link.order_no, sizeof link.order_no), "ss_file");
      return 0;
    }
    sodet_rec detail{};
    if (schedule_detail_read(run, link, detail) != 1) continue;
    sohead_rec schedule{};
    if (!schedule_header_read(run, link, schedule)) continue;
    schedule_lines_apply(run, head, link, detail, schedule);
    const bool rewritten = ARewrite(run.h_sohead, &schedule, sizeof schedule, 0) == dbstatus::ok &&
                           ARewrite(run.h_sodet, &detail, sizeof detail, 0) == dbstatus::ok &&
                           ARewrite(run.h_sosdet, &link, sizeof link, 0) == dbstatus::ok;
    dbi_unlock(run.h_sohead, 0);
    if (!rewritten) {
      // The order's schedule would be left half updated: the document goes.
      so_read_error("ss_file");
      document_failed("the delivery schedule of order " + order + " could not be rewritten");
      return 0;
    }
  }
}

int update_delivery_schedules(invoice_run& run, const ophead_rec& head) {
  // The original orders of the lines, each once, in line order; a line
  // without one stands for the consolidated order itself.
  std::vector<std::string> originals;
  each_order_line_on(run.h_opdet, head.order_no, [&](const opdet_rec& line) {
    if (line.line_type[0] != opdet_line_type::stock && line.line_type[0] != opdet_line_type::service) return true;
    const std::string original = field_text(line.orig_ordno, sizeof line.orig_ordno);
    bool seen = false;
    for (const std::string& each : originals) seen = seen || each == original;
    if (!seen) originals.push_back(original);
    return true;
  });
  char path[512];
  evalpath(path, run.op_dir.c_str(), "ophead.m");
  const int headers = dbi_open(path, 0, 0, 0);
  int result = -1;
  for (const std::string& original : originals) {
    if (original.empty()) {
      if (schedule_update_for_order(run, head) == 0) result = 0;
      continue;
    }
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", original.c_str());
    ophead_rec source{};
    const int status = headers < 0 ? dbstatus::error : ARead(headers, 1, key, 1, 0, &source, sizeof source);
    if (dbstatus::no_row(status)) continue;
    if (status < 0) {
      // Its schedules would be left as though it had not been invoiced:
      // the document goes.
      so_read_error("oh_file");
      document_failed("the original order " + original + " of the delivery schedules could not be read");
      result = 0;
      continue;
    }
    std::memcpy(source.invoice_no, head.invoice_no, sizeof source.invoice_no);
    if (schedule_update_for_order(run, source) == 0) result = 0;
  }
  if (headers >= 0) dbi_close(headers, 0);
  return result;
}
