// The order read of the runs without the order screen.
#include "src/despatch/confirmation/order/despatch_order_read.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/stock/warehouse_branches.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// The header's extension tables that despatch reads with it.
namespace header_extension {
constexpr int india = 252;        // opheadt.m
constexpr int promotion = 179;    // opheadp.m
constexpr int lots = 1001;        // ophdlot.m
constexpr int user = 1015;        // opheadus.m
constexpr int freight = 634;      // opheadf.m
constexpr int postcode = 1026;    // ophdrpc.m
}  // namespace header_extension

constexpr int header_slot = 1;  // instance 2 of the legal-paper header table

// The line's extension tables that despatch reads with it.
namespace line_extension {
constexpr int contract = 155;    // opdetr.m
constexpr int india = 253;       // opdett.m
constexpr int conversion = 506;  // opdetcv.m
constexpr int user = 1016;       // opdetus.m
constexpr int back_pick = 503;   // opdetpg.m
constexpr int assets = 633;      // opdetfa.m
}  // namespace line_extension

constexpr int line_slot = 1;  // instance 2 of the legal-paper line table

}  // namespace

void despatch_header_extensions_select() {
  if (LegalPaperIndia()) FXSelect(ophead_file, header_extension::india);
  if (UsingDA0740()) FXSelect(ophead_file, header_extension::lots);
  FXSelect(ophead_file, header_extension::promotion);
  FXSelect(ophead_file, header_extension::user);
  FXSelect(ophead_file, header_extension::freight);
  FXSelect(ophead_file, header_extension::postcode);
}

namespace {

// The order is not taken; the status code says why (-1, or the read's
// status when another user held the header).
int refused(int why = -1) {
  *Geterrcode() = why;
  return -1;
}

// The order's lines could not be read: the walk ends and the order's
// document (the run's, when one is open) cannot commit.
void lines_unreadable(despatch_run& run, const char* order, int status) {
  despatch_document_fail(run, fmsg("lines_unreadable", field_text(order, 10).c_str(),
                                   std::to_string(status).c_str(), nullptr));
}

bool status_allowed(const despatch_run& run, char status) {
  if (run.run_mode == "I" || run.run_mode == "N") return status == '4' || status == '5' || status == '6';
  return status == '6';
}

}  // namespace

int despatch_header_read_locked(despatch_run& run, char* key) {
  despatch_header_extensions_select();
  int status = FileReadx(ophead_file, 2, run.ophead_handle, "D", 1, key, lockflag::lock, &run.header,
                               &run.header_ext, 0, sizeof run.header, sizeof run.header_ext)
                         ? 0
                         : std::min(*Geterrcode(), -1);
  if (status >= 0 && run.legal_paper &&
      !lp_read(1, header_slot, key, 1, &run.header_lp, lp_record::order_header)) {
    // The legal-paper header is held with the order's: one another user
    // holds holds the order, one that cannot be read gives no order to take.
    const int why = *Geterrcode();
    run.header_lp = opheadl_rec{};
    if (!dbstatus::no_row(why)) {
      dbi_unlock(run.ophead_handle, 0);
      status = std::min(why, -1);
    }
  }
  AuditHeaderBefore(0, audit_kind_header, &run.header);
  *Geterrcode() = status;
  return status;
}

int ordread(despatch_run& run) {
  run.gosub.enter("ordread");
  dbi_unlock(run.ophead_handle, 0);
  lp_unlock(header_slot, lp_record::order_header);
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no.c_str());
  int status = despatch_header_read_locked(run, key);
  while (status == -8) {
    if (poplist(fmsg("header_locked", key, nullptr), fmsg("f1_f9", nullptr), nullptr) == fkey::abandon)
      return refused(dbstatus::locked);
    status = despatch_header_read_locked(run, key);
  }
  if (status == dbstatus::missing) {
    run.order_missing = true;
    fpopmsg("header_not_found", 0);
    return refused();
  }
  if (status < 0) {
    // A failed read is not "no such order": it is told and counted.
    ++run.orders_failed;
    fpopmsg("header_unreadable", key, std::to_string(status).c_str(), nullptr);
    return refused();
  }
  if (run.header.hold_indicator[0] == 'H') {
    fpopmsg("order_held", 0);
    return refused();
  }
  if (UsingDA0744() && OrderHasRestrictedLine(key, "OP") == 0) {
    dbi_unlock(run.ophead_handle, 0);
    return refused();
  }
  if (!status_allowed(run, run.header.status[0])) {
    fpopmsg(run.run_mode == "I" || run.run_mode == "N" ? "invalid_order_status" : "despatch_not_sent", 0);
    return refused();
  }
  if (run.header.ship_flag[0] == 'H') {
    fpopmsg("shipnote_held", 0);
    return refused();
  }
  if (despatch_held_check(key, run.header.customer, &run.hold_check, 0) != 0) return refused();
  *Geterrcode() = 0;
  return 0;
}

void count_held_refusal(despatch_run& run) {
  if (*Geterrcode() == dbstatus::locked) ++run.orders_failed;
}

void despatch_lines_position(despatch_run& run, const char* order, char* key) {
  std::snprintf(key, 121, "%-10.10s", order);
  // No line has the order number alone for its key: "missing" leaves the
  // table before the order's first line, as wanted.
  const int status = ARead(run.opdet_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status < 0 && status != dbstatus::missing) lines_unreadable(run, order, status);
}

void despatch_line_extensions_select() {
  FXSelect(opdet_file, line_extension::contract);
  if (LegalPaperIndia()) FXSelect(opdet_file, line_extension::india);
  if (UsingDA0483()) FXSelect(opdet_file, line_extension::conversion);
  FXSelect(opdet_file, line_extension::user);
  FXSelect(opdet_file, line_extension::back_pick);
  FXSelect(opdet_file, line_extension::assets);
}

bool despatch_line_legal_paper_read(despatch_run& run, char* line_key) {
  if (!run.legal_paper) return true;
  *Geterrcode() = dbstatus::ok;
  if (lp_read(1, line_slot, line_key, 0, &run.line_lp, lp_record::order_line) == -1) return true;
  const int status = *Geterrcode();
  // No row left over from the line before stands for this line's.
  run.line_lp = opdetl_rec{};
  if (!read_failed(status)) return true;
  lines_unreadable(run, line_key, status);
  return false;
}

bool despatch_next_line(despatch_run& run, char* key, const char* order) {
  despatch_line_extensions_select();
  if (!FileReadx(opdet_file, 2, run.opdet_handle, "N", 1, key, 0, &run.line, &run.line_ext, 0, sizeof run.line,
                 sizeof run.line_ext)) {
    const int status = *Geterrcode();
    if (status != dbstatus::end_of_file && status != dbstatus::missing) lines_unreadable(run, order, status);
    return false;
  }
  if (std::memcmp(run.line.order_no, order, 10) != 0) return false;
  char lp_key[opdet_key_length + 1];
  std::snprintf(lp_key, sizeof lp_key, "%-14.14s", run.line.order_no);
  return despatch_line_legal_paper_read(run, lp_key);
}

bool despatch_next_entry_line(despatch_run& run, char* key, const char* order) {
  if (!UsingDA0514() && !UsingDA0619()) return despatch_next_line(run, key, order);
  char line_key[opdet_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%-14.14s", key);
  opdeth_display_position(line_key);
  while (opdeth_display_step(order, "N", line_key)) {
    std::snprintf(key, 121, "%s", line_key);
    despatch_line_extensions_select();
    if (!FileReadx(opdet_file, 2, run.opdet_handle, "D", 1, key, 0, &run.line, &run.line_ext, 0, sizeof run.line,
                   sizeof run.line_ext)) {
      const int status = *Geterrcode();
      if (status == dbstatus::missing) continue;
      lines_unreadable(run, order, status);
      return false;
    }
    return despatch_line_legal_paper_read(run, line_key);
  }
  return false;
}
