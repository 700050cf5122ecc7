// Creating a back order: numbering, the new header, the source's header.
#include "src/release/backorders/back_order_create.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/datafile/access/row_wait.h"
#include "src/release/backorders/back_order_ec.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/release/backorders/back_order_numbers.h"
#include "src/release/backorders/back_order_side_tables.h"
#include "src/release/backorders/back_order_split.h"
#include "src/release/backorders/back_order_totals.h"
#include "src/release/backorders/back_order_transport.h"
#include "src/release/backorders/discount_recalc.h"
#include "src/release/backorders/discount_split.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "src/tax/legal_paper/legal_paper_tax.h"

namespace {

constexpr int legal_paper_slot = 1;  // instance 2 of the legal-paper header table

std::string padded(const char* number) {
  char text[11];
  std::snprintf(text, sizeof text, "%-10.10s", number);
  return text;
}

// The header of the number read with its extension and lock; while another
// user holds it an operator is shown "header_locked", a run without one
// waits up to its bound. False when it cannot be had (the document failed).
bool read_header_locked(int ophead, const std::string& number, ophead_rec* header, ophead_xstruct* ext,
                        bool operator_present) {
  const std::string shown = trimmed_right(number);
  const int status = read_while_held({"header_locked", shown, "order header " + shown, operator_present}, [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", number.c_str());
    FXSelect(ophead_file, -1);
    (void)readx(ophead_file, ophead, "D", 1, key, lockflag::lock, header, ext, 0, 0, sizeof *ext);  // the status code tells
    return *Geterrcode();
  });
  return status >= 0 || document_failed("order header " + shown + " could not be read");
}

bool rewrite_header(int ophead, ophead_rec* header, ophead_xstruct* ext) {
  FXSelect(ophead_file, -1);
  if (!rewritex(ophead_file, ophead, header, ext, padded(header->order_no).c_str(), 0, sizeof *ext))
    return document_failed("order header " + trimmed_right(padded(header->order_no)) + " could not be rewritten");
  AuditHeaderAmend(0, audit_kind_header, header);
  return true;
}

// The back order's header: a copy of the source under the new number.
ophead_rec back_order_header(const ophead_rec& source, const std::string& number, int kind, int hold, bool split) {
  ophead_rec back = source;
  set_row_text(back.order_no, number);
  switch (kind) {
    case back_order_kind::release:
      set_row_text(back.ack_sent_indicator, "N");
      break;
    case back_order_kind::order_entry: {
      char initial[2] = "";
      if (split)
        initial[0] = source.ack_sent_indicator[0];
      else
        getinitval("header_details", "print_ack", initial, sizeof initial);
      set_row_text(back.ack_sent_indicator, initial[0] == 'y' || initial[0] == '\0' ? " " : initial);
      break;
    }
    default:
      set_row_text(back.status,
                   kind == back_order_kind::despatch_from_entry || SysKeyYes("OPBACKORD", "00") ? "4" : "5");
      set_row_text(back.ack_sent_indicator, "N");
      std::memset(back.date_despatched, 0, sizeof back.date_despatched);
      std::memset(back.vehicle_ref, 0, sizeof back.vehicle_ref);
      break;
  }
  std::memset(back.picking_status, 0, sizeof back.picking_status);
  set_row_text(back.orig_order_status, "B");
  std::memset(back.back_order_no, 0, sizeof back.back_order_no);
  set_row_text(back.orig_order_no, padded(source.order_no));
  // Nothing of the back order is shipped: a ship note printed for the source
  // is owed again, under a number of its own, with packages and weight anew.
  if (back.ship_flag[0] == 'P') {
    set_row_text(back.ship_flag, "Y");
    std::memset(back.shipno, 0, sizeof back.shipno);
  }
  back.shipping_figure = 0;
  back.shipping_amount = 0;
  set_row_text(back.hold_indicator, hold ? "H" : " ");
  if (split) set_row_text(back.status, "5");
  return back;
}

// A message of the routine: a pop-up (once the transaction is over), or a
// line of the program's log when nobody is there to answer one.
void tell(bool operator_present, const char* key, const char* text = nullptr) {
  if (operator_present)
    tell_after_transaction(key, text, 0);
  else
    printlog("create_back_order :", fmsg(key, text, 0), nullptr);
}

// Writes the back order's header under the first free number: false after
// the message when no number is left or the number is too long; false with
// the document failed when the header cannot be written for another reason
// than its number being in use.
bool write_back_order_header(int ophead, const ophead_rec& source, ophead_xstruct ext, opheadl_rec* legal_paper,
                             int kind, int hold, bool split, bool operator_present, std::string* number) {
  const bool allow_long = SysKeyYes("OPBCKOVRDE", "00") != 0;
  const int limit = back_order_suffix_limit();
  back_order_candidate next = first_back_order_candidate(padded(source.order_no), limit, allow_long);
  for (int attempt = 1;; ++attempt) {
    if (next.what == back_order_candidate::new_number) {
      char taken[11];
      if (!back_order_new_number(ophead, taken, operator_present, &source)) {
        if (!operator_present) tell(false, "no_more_numbers", back_order_series);
        return false;
      }
      next = {back_order_candidate::candidate, trimmed_right(taken)};
    }
    if (next.what == back_order_candidate::too_big || (next.number.size() > 10 && !allow_long)) {
      tell(operator_present, "ord_no_too_big");
      return false;
    }
    *number = padded(next.number.c_str());
    ophead_rec back = back_order_header(source, *number, kind, hold, split);
    if (UsingDA0746And0820()) set_row_text(ext.planning_status, "0");
    FXSelect(ophead_file, -1);
    if (writex(ophead_file, ophead, &back, &ext, 0, 0, sizeof ext)) {
      if (legal_paper) {
        opheadl_rec copy = *legal_paper;
        set_row_text(copy.order_no, *number);
        if (!legal_paper_done(lp_write(lp_write_new, legal_paper_slot, &copy, lp_record::order_header)))
          return document_failed("the legal-paper row of order " + trimmed_right(*number) + " could not be written");
      }
      AuditHeaderCreate(audit_kind_header, &back);
      return true;
    }
    if (*Geterrcode() != dbstatus::duplicate)
      return document_failed("the back order's header " + trimmed_right(*number) + " could not be written");
    next = next_back_order_candidate(*number, limit, attempt);
  }
}

// The order's legal-paper header with its tax totals worked out again over
// its lines.
bool legal_paper_totals_rewrite(const std::string& order_no, int opdet, int decimals) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", order_no.c_str());
  opheadl_rec header_lp{};
  if (!lp_read(1, legal_paper_slot, key, lockflag::none, &header_lp, lp_record::order_header))
    return dbstatus::no_row(*Geterrcode()) ||
           document_failed("the legal-paper row of order " + trimmed_right(order_no) + " could not be read");
  lp_header_tax_totals(&header_lp, order_no.c_str(), opdet, decimals);
  return legal_paper_done(lp_write(lp_write_rewrite, legal_paper_slot, &header_lp, lp_record::order_header)) ||
         document_failed("the legal-paper row of order " + trimmed_right(order_no) + " could not be rewritten");
}

// The back order as one document: a transaction of its own, or the
// caller's. A stop (no number, a number too long, nothing to split) keeps
// the source header's rewrite only; a failure keeps nothing and is told
// with its reason.
class BackOrderDocument {
 public:
  BackOrderDocument(bool operator_present, std::string source_no)
      : operator_present_(operator_present), source_no_(std::move(source_no)) {}

  // A stop: the document stands as far as it got (the source header).
  int stopped() {
    if (dbi_failedx()) return refused();
    if (!scope_.commit()) return told(dbi_error_text());
    return 0;
  }
  // Nothing of the back order is kept; the reason is told.
  int refused() {
    const std::string why = dbi_failedx() ? dbi_failedx() : "failed";
    scope_.fail(why.c_str());
    return told(why);
  }
  // -1 when the whole back order stands (inside a caller's transaction: until
  // the caller commits it).
  int done() {
    if (dbi_failedx()) return refused();
    if (!scope_.commit()) return told(dbi_error_text());
    return -1;
  }

 private:
  int told(const std::string& why) {
    tell(operator_present_, "back_order_refused", (trimmed_right(source_no_) + ": " + why).c_str());
    return 0;
  }

  bool operator_present_;
  std::string source_no_;
  TransactionScope scope_;
};

}  // namespace

int create_back_order(ophead_rec* header, int ophead, int opdet, int decimals, int kind, double* back_order_value,
                      int despatched, opheadl_rec* legal_paper, int hold, int messages, char* number,
                      int numbering, order_ctx* order, ophead_xstruct* header_ext, int split_mode, int oporigx,
                      int opsect, char* work_text) {
  back_order_pass pass;
  pass.opdet = opdet;
  pass.numbering = numbering;
  pass.messages = messages;
  pass.decimals = decimals;
  pass.kind = kind;
  pass.legal_paper = legal_paper;
  pass.order = order;
  pass.split = split_mode != 0;
  pass.oporigx = oporigx;
  pass.opsect = opsect;
  // A despatch group splits off its covered lines as order entry would;
  // without split mode it despatches.
  const bool work_file_mode = kind == back_order_kind::despatch_group && pass.split;
  if (kind == back_order_kind::despatch_group) {
    pass.kind = pass.split ? back_order_kind::order_entry : back_order_kind::despatch;
    pass.group = !pass.split;
  }
  const bool operator_present = !(order && (order->mode & order_mode::no_operator));
  // The despatch group's work file, open for the whole creation.
  TableHandle work_file;
  if (work_file_mode) {
    work_file = TableHandle(open_split_work_file(work_text));
    if (work_file.handle() < 0) {
      tell(operator_present, "split_work_file_error", work_text);
      if (work_text) work_text[0] = '\0';
      return 0;
    }
    pass.work_file = work_file.handle();
  }
  const std::string source_no = padded(header->order_no);
  pass.source_no = source_no;
  // A despatch group may cover only lines that have nothing to go: no part
  // order is made for it.
  if (pass.split && !(order_has_open_orig_line(oporigx, header->order_no) && split_has_covered_line(pass))) {
    tell(operator_present, "no_ood_lines", trimmed_right(padded(header->order_no)).c_str());
    if (work_text) work_text[0] = '\0';
    return 0;
  }

  // The question of the discounts is asked before the document's
  // transaction begins; a caller with its own transaction open asked it
  // before that and hands the answer in the order context.
  const bool split_discounts =
      UsingDA0514() && numbering != 0 && pass.kind == back_order_kind::order_entry && order;
  const bool recalculate = split_discounts && (order->split_recalculation != 0
                                                   ? order->split_recalculation == -1
                                                   : recalculate_after_split(operator_present));

  BackOrderDocument document(operator_present, source_no);
  pass.operator_present = operator_present;
  if (ARewrite(ophead, header, sizeof *header, 0) < 0)
    document_failed("order header " + trimmed_right(source_no) + " could not be rewritten");
  else if (legal_paper &&
           !legal_paper_done(lp_write(lp_write_rewrite, legal_paper_slot, legal_paper, lp_record::order_header)))
    document_failed("the legal-paper row of order " + trimmed_right(source_no) + " could not be rewritten");
  if (dbi_failedx()) return document.refused();
  AuditHeaderAmend(0, audit_kind_header, header);
  ophead_xstruct ext{};
  if (!read_header_locked(ophead, source_no, header, &ext, operator_present)) return document.refused();
  AuditHeaderBefore(0, audit_kind_header, header);
  pass.full_comments = ext.partial_release[0] != 'D';
  // The back order's extension takes the delivery postcode the caller holds.
  ophead_xstruct back_ext = ext;
  if (UsingDA0820() && header_ext) std::memcpy(back_ext.postcode, header_ext->postcode, sizeof back_ext.postcode);
  pass.header = header;
  pass.header_ext = &ext;
  pass.transport = UsingDA0746And0820() != 0;

  std::string new_no;
  if (numbering != 0) {
    if (!write_back_order_header(ophead, *header, back_ext, legal_paper, pass.kind, hold, pass.split,
                                 operator_present, &new_no))
      return document.stopped();
    pass.new_no = new_no;
    if (UsingDA0720()) copy_order_notes(new_no.c_str(), source_no.c_str());
    if (!dbi_failedx()) (void)ec_back_order_header(*header, new_no.c_str());  // a failure fails the document
    copy_australian_registration(*header, new_no.c_str());
    if (dbi_failedx()) return document.refused();
  }

  back_order_lines(&pass);
  if (dbi_failedx()) return document.refused();

  const double discount = header->order_discount;
  double share = 0, keeps = discount;
  const bool stored_discounts = UsingDA0514() != 0;
  if (numbering != 0) {
    const double rate = vemoround(pass.total, 6, 0) == 0 ? 0 : discount * 100 / pass.total;
    share = stored_discounts ? split_order_discounts(pass, pass.total, pass.moved) : pass.moved * rate / 100;
    share = round_min_unit(share, ophead_file, source_no.c_str());
    keeps = discount - share;
  } else {
    if (stored_discounts)
      split_order_discounts(pass, pass.total, pass.total - pass.kept);
    if (pass.any_ordered && pass.total != 0) keeps = pass.kept / pass.total * discount;
  }
  if (dbi_failedx()) return document.refused();
  if (recalculate) {
    keeps = recalc_order_discount(*header, decimals, order);
    ophead_rec back{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", new_no.c_str());
    if (FileRead(ophead_file, 1, "D", 1, key, 0, &back, 0))
      share = recalc_order_discount(back, decimals, order);
    else
      document_failed("order header " + trimmed_right(new_no) + " could not be read");
  }
  dbi_unlock(ophead, 0);
  if (legal_paper) lp_unlock(legal_paper_slot, lp_record::order_header);
  if (dbi_failedx()) return document.refused();

  if (numbering != 0) {
    ophead_rec back{};
    ophead_xstruct back_ext{};
    if (!read_header_locked(ophead, new_no, &back, &back_ext, operator_present)) return document.refused();
    AuditHeaderBefore(0, audit_kind_header, &back);
    back.order_discount = share;
    back_order_header_totals(&back, &back_ext, opdet, decimals, legal_paper);
    if (dbi_failedx() || !rewrite_header(ophead, &back, &back_ext)) return document.refused();
    dbi_unlock(ophead, 0);
    if (legal_paper && LegalPaperMode() && !legal_paper_totals_rewrite(new_no, opdet, decimals))
      return document.refused();
    if (legal_paper && LegalPaperMode()) {
      lp_header_tax_totals(legal_paper, source_no.c_str(), opdet, decimals);
      if (!legal_paper_done(lp_write(lp_write_rewrite, legal_paper_slot, legal_paper, lp_record::order_header)))
        document_failed("the legal-paper row of order " + trimmed_right(source_no) + " could not be rewritten");
    }
    if (cm_installed() && letter_terms_copy(source_no.c_str(), new_no.c_str()) != -1)
      document_failed("the letter terms of order " + trimmed_right(source_no) + " could not be copied");
    if (dbi_failedx()) return document.refused();
  }

  if (!read_header_locked(ophead, source_no, header, &ext, operator_present)) return document.refused();
  AuditHeaderBefore(0, audit_kind_header, header);
  header->order_discount = keeps;
  const std::string shown = trimmed_right(new_no);
  if (numbering != 0) set_row_text(header->back_order_no, new_no);
  const char status = header->status[0];
  if (pass.kind > back_order_kind::order_entry || despatched)
    set_row_text(header->status, "6");
  else if (status == '3')
    set_row_text(header->status, "2");
  else if (!pass.split)
    set_row_text(header->status, "5");
  // The source's stored totals follow what it keeps, as the back order's
  // follow what it took.
  back_order_header_totals(header, &ext, opdet, decimals, legal_paper);
  if (dbi_failedx()) return document.refused();
  if (pass.transport && header_ext && !release_transport_quantities(*header_ext, source_no, operator_present))
    return document.refused();
  const int result = document.done();
  if (result != -1) return result;
  // Told once the back order stands, after the caller's transaction when
  // it is the caller's.
  if (numbering != 0) {
    if (pass.split) {
      if (!work_file_mode) tell(operator_present, "oo_desp_created", shown.c_str());
      if (work_text) std::snprintf(work_text, 11, "%s", shown.c_str());
    } else if (pass.kind != back_order_kind::release && messages && operator_present)
      tell_after_transaction("back_order_created", shown.c_str(), 0);
  }
  if (number) std::snprintf(number, 11, "%s", shown.c_str());
  if (back_order_value) *back_order_value = pass.moved;
  return -1;
}

bool recalculate_after_split(bool operator_present) {
  const std::string setting = SysKeyValue("OPCALSPLIT", "10");
  if (setting == "YES") return true;
  if (setting != "MANUAL" || !operator_present) return false;
  allowkey(fkey::accept, fkey::abandon, 0);
  return poplist(fmsg("recalculate_discount", 0), fmsg("f9_recalculate", 0), nullptr) == fkey::accept;
}
