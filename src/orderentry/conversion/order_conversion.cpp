// The conversion of a standard order or quotation into a sales order.
#include "src/orderentry/conversion/order_conversion.h"

#include "src/orderentry/conversion/conversion_line_links.h"
#include "src/orderentry/conversion/conversion_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/totals/oi_recount.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/discounts/charges/section_charges.h"
#include "src/orderentry/credit/order_credit_check.h"
#include "src/orderentry/cycle/order_change.h"
#include "src/orderentry/header/customer_defaults.h"
#include "src/orderentry/header/order_ec_details.h"
#include "src/orderentry/header/order_header_details.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/invoice/header/invoice_header_entry.h"
#include "src/orderentry/lines/order_lines_stage.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/orderlines/order_numbering.h"
#include "src/release/transport/transport_tables.h"
#include "src/stock/warehouse_branches.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* kOrderConversionForm = "order_convert";
constexpr int source_instance = 4;
constexpr int extension_instance = 3;
constexpr int header_text_type = 5;

int source_handle() { return FileHandle(ophead_file, source_instance); }

// The source order chosen on the form, read under lock; false after F1.
bool choose_source(ophead_rec* source) {
  openform(kOrderConversionForm);
  fkeys(fmsg("list_129", 0), 0);
  const char saved_mode = order_program_mode[0];
  order_program_mode[0] = 'P';
  char number[11];
  std::snprintf(number, sizeof number, "%s", doc_number_prefix("", "O"));
  bool chosen = false;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(kOrderConversionForm, 1, 1, "order_number", number, "S10", 0);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      if (order_browse(number, source_handle()) == fkey::accept) putfield(kOrderConversionForm, "order_number", number, 0);
      continue;
    }
    if (key != fkey::accept) continue;
    char key_text[121];
    std::snprintf(key_text, sizeof key_text, "%-10.10s", number);
    // What the order is comes first; only a standard order or quotation
    // the user may take is then locked, so an order in another user's
    // hands is still told for what it is.
    const int status = ARead(source_handle(), readmode::exact, key_text, 1, lockflag::none, source, sizeof *source);
    if (status == dbstatus::missing) {
      fpopmsg("not_on_file", number, 0);
      continue;
    }
    if (status < 0) {
      oi_system_error(status);
      continue;
    }
    if (source->status[0] != 'S' && source->status[0] != 'Q') {
      fpopmsg("not_std_or_quote", 0);
      continue;
    }
    if (UsingDA0744() && !OrderHasRestrictedLine(source->order_no, "OP")) {
      fpopmsg("invalid_quote_branch", number, 0);
      continue;
    }
    const int locked = ARead(source_handle(), readmode::exact, key_text, 1, lockflag::lock, source, sizeof *source);
    if (locked == dbstatus::locked) {
      fpopmsg("order_locked", number, 0);
      continue;
    }
    if (locked < 0) {
      if (locked == dbstatus::missing) fpopmsg("not_on_file", number, 0);
      else oi_system_error(locked);
      continue;
    }
    chosen = true;
    break;
  }
  order_program_mode[0] = saved_mode;
  if (!chosen) closform(kOrderConversionForm);
  return chosen;
}

bool keep_past_date() {
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("standard_order_date", 0), fmsg("F9accept_F1reject", 0), nullptr) == fkey::accept;
}

ophead_xstruct source_extension(const ophead_rec& source);

// Erases a converted quotation: its lines with their extension rows, their
// section, cross-reference and Australian tax rows, its header with its
// Australian registration, and their legal-paper rows. The header first records the order it became (audited
// as an amendment), then the audit deletion is written. False when a line
// or the header could not be erased, or the header not rewritten.
bool delete_quotation(ophead_rec quotation, const std::vector<opdet_rec>& lines, const char* order_no) {
  std::string previous_section;
  for (const opdet_rec& line : lines) {
    if (!quotation_line_links_delete(line, &previous_section)) return false;
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", line.order_no);
    FXSelect(opdet_file, -1);
    // A bundle's components were moved with their bundle already.
    const int status = ARead(cycle_line_handle(), readmode::exact, key, 1, lockflag::lock, nullptr, 0);
    if (status < 0 && status != dbstatus::missing) return false;
    if (status >= 0 && !deletex(opdet_file, cycle_line_handle(), key, 1)) return false;
    lp_delete(1, key, lp_record::order_line);
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", quotation.order_no);
  AuditHeaderBefore(1, audit_kind_header, &quotation);
  std::snprintf(quotation.converted_to, sizeof quotation.converted_to, "%-10.10s", order_no);
  ophead_xstruct extension = source_extension(quotation);
  select_header_extensions();
  if (!rewritex(ophead_file, source_handle(), &quotation, &extension, key, 0, sizeof extension)) return false;
  opheadl_rec legal_paper{};
  if (lp_read(1, 0, key, lockflag::lock, &legal_paper, lp_record::order_header))
    lp_write(lp_write_rewrite, 1, &legal_paper, lp_record::order_header);
  AuditHeaderAmend(1, audit_kind_header, &quotation);
  AuditHeaderBefore(1, audit_kind_header, &quotation);
  if (UsingDA0418()) aus_header_reg(&quotation, aus_row::erase, nullptr, 0, nullptr);
  select_header_extensions();
  if (!deletex(ophead_file, source_handle(), key, 1)) return false;
  lp_delete(1, key, lp_record::order_header);
  AuditHeaderDelete(1, audit_kind_header);
  return true;
}

// The source's extension record (read without lock beside the locked row).
ophead_xstruct source_extension(const ophead_rec& source) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", source.order_no);
  ophead_rec row{};
  ophead_xstruct ext{};
  select_header_extensions();
  if (!FileReadx(ophead_file, extension_instance, -1, "D", 1, key, 0, &row, &ext, 0, 0, sizeof ext))
    return ophead_xstruct{};
  return ext;
}

// What the new order takes over from its source after the lines: the
// discounts and header charges, the header texts (a quotation's go).
void attachments_taken_over(const ophead_rec& source, const char* order_no, bool quotation) {
  char source_no[11], new_no[11];
  std::snprintf(source_no, sizeof source_no, "%-10.10s", source.order_no);
  std::snprintf(new_no, sizeof new_no, "%-10.10s", order_no);
  if (UsingProject("DA0514")) {
    order_discounts_copy(source_no, new_no, quotation ? 1 : 0);
    if (UsingProject("DA0864")) opheadsc_copy(new_no, source_no, quotation ? 1 : 0);
  }
  if (UsingProject("DA0720")) {
    // Text owners are the numbers as typed, right-aligned in their rows.
    const std::string from = trimmed_right(source_no), to = trimmed_right(new_no);
    xtext_delete(header_text_type, to.c_str());
    xtext_header_copy(header_text_type, to.c_str(), from.c_str());
    if (quotation) order_texts_delete(header_text_type, from.c_str());
  }
}

// The source's EC trade details go to the new order (moved from a
// quotation); without any, the order's are made from its customer.
void header_ec_details_taken_over(const order_cycle& c, const ophead_rec& source, bool quotation) {
  if (!ec_in_use()) return;
  char source_key[11];
  std::snprintf(source_key, sizeof source_key, "%-10.10s", source.order_no);
  opheade_rec row{};
  if (ec_head_read(source_key, &row, ec_kind::order_header, -1, 0) != -1) {
    order_ec_details_renew(c);
    return;
  }
  order_ec_details_drop(c.order->number);
  std::snprintf(row.doc_key, sizeof row.doc_key, "%-10.10s", c.order->number);
  ec_head_write(&row, "W", ec_kind::order_header, -1, 0);
  if (quotation) ec_extension_delete(source_key, ec_kind::order_header, 0, 0, "");
}

// The source's legal-paper row keyed by the new order's number (nothing
// without legal paper).
void header_legal_paper_taken_over(order_cycle* c, const ophead_rec& source) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", source.order_no);
  opheadl_rec row{};
  if (!lp_read(1, 0, key, lockflag::none, &row, lp_record::order_header)) return;
  std::snprintf(row.order_no, sizeof row.order_no, "%-10.10s", c->order->number);
  if (lp_write(lp_write_new, 1, &row, lp_record::order_header)) c->order->header_lp = row;
}

// The new order written from its source inside the conversion's
// transaction: its header with its rows, the lines copied and allocated,
// the letter terms, a quotation erased, the discounts, charges and texts
// taken over; the header is read back under lock. False when a row could
// not be written or erased (a copied line that cannot be written marks the
// transaction failed itself).
bool converted_order_written(order_cycle* c, const ophead_rec& source, bool quotation) {
  ophead_rec& h = c->order->header;
  if (transport_planning_on() && c->header_ext.planning_level[0] == planning_level::by_order)
    plan_row_moved(source.order_no, c->order->number, "    ");
  if (c->order->original_order && h.status[0] == '5') h.status[0] = '4';
  if (UsingProject("DA0740"))
    std::snprintf(c->header_ext.calc_date, sizeof c->header_ext.calc_date, "%.8s", h.date_required);
  select_header_extensions();
  if (!writex(ophead_file, cycle_header_handle(), &h, &c->header_ext, 0, 0, sizeof c->header_ext)) return false;
  header_legal_paper_taken_over(c, source);
  AuditHeaderCreate(audit_kind_header, &h);
  header_ec_details_taken_over(*c, source, quotation);
  if (UsingDA0418()) {
    const std::string registration = aus_header_reg(&source, aus_row::get, nullptr, 0, nullptr);
    aus_header_reg(&h, aus_row::set, registration.c_str(), 0, nullptr);
    aus_header_reg(&h, aus_row::write, nullptr, 0, nullptr);
  }
  // The quotation goes only now that the order it becomes is written.
  // A source line that cannot be read fails the conversion: the new order
  // would lack it, and a quotation would lose it.
  std::vector<source_line> rows;
  if (!source_lines(source.order_no, &rows)) return false;
  std::vector<opdet_rec> lines;
  for (const source_line& row : rows) lines.push_back(row.line);
  c->back_order_lines = 0;
  copy_lines(c, rows, quotation);
  // The letter terms go to the order (a quotation's leave with it); terms
  // not all written fail the conversion.
  if (cm_installed()) {
    if (letter_terms_copy(source.order_no, h.order_no) == 0) return false;
    if (quotation && delete_letter_terms(source.order_no) != 0) return false;
  }
  if (quotation && !delete_quotation(source, lines, h.order_no)) return false;
  attachments_taken_over(source, c->order->number, quotation);
  return lock_order_header(c) >= 0;
}

}  // namespace

const char* converted_required_date(const conversion_dates& dates, long today, bool (*keep_past)()) {
  if (datchk(dates.screen) > today) return dates.screen;
  if (datchk(dates.source) < today && !keep_past()) return dates.screen;
  return dates.source;
}

int convert_order(order_cycle* c) {
  ophead_rec& h = c->order->header;
  const ophead_rec screen = h;
  ophead_rec source{};
  c->totals = order_totals{};
  if (!choose_source(&source)) return -1;
  putfield(kOrderConversionForm, "order_number", source.order_no, 0);
  const bool quotation = source.status[0] == 'Q';
  // A refusal before the order is written: the screen's header back, the
  // source released, the form closed.
  const auto given_up = [&] {
    h = screen;
    dbi_unlock(source_handle(), 0);
    closform(kOrderConversionForm);
    return -1;
  };
  // The customer is read without its lock: its balance changes with the
  // order, in the conversion's transaction.
  slcust_rec customer{};
  if (const int status = read_customer(source.customer, &customer); status < 0) {
    if (status != dbstatus::missing) oi_system_error(status);
    return given_up();
  }
  char currency[4];
  std::snprintf(currency, sizeof currency, "%.3s", customer.currency);
  oi_order_currency(&c->currency, currency, 0);
  h = source;
  c->header_ext = source_extension(source);
  c->customer = customer;
  if (!invoice_customer_check(c, &customer)) {
    return given_up();
  }
  std::snprintf(h.order_no, sizeof h.order_no, "%-10.10s", c->order->number);
  std::snprintf(h.date_entered, sizeof h.date_entered, "%s", Getsysdate());
  std::snprintf(h.due_date, sizeof h.due_date, "        ");
  const conversion_dates dates{screen.date_required, source.date_required};
  std::snprintf(h.date_required, sizeof h.date_required, "%s",
                converted_required_date(dates, c->settings->today, keep_past_date));
  std::snprintf(h.date_received, sizeof h.date_received, "%s",
                blank(screen.date_received) ? Getsysdate() : screen.date_received);
  std::snprintf(h.price_date, sizeof h.price_date, "%s", Getsysdate());
  choose_price_date(c->settings->price_date_rule, &h);
  const char flag = h.back_to_back[0];
  h.status[0] = '5';
  h.status[1] = '\0';
  if (flag == 'y' || flag == 'c' || datchk(h.date_required) <= c->settings->forward_limit) {
    order_credit_check(c, 0);
    if (c->credit_stopped) h.status[0] = '2';
  } else {
    h.status[0] = '1';
  }
  if (!blank(screen.date_promised)) std::snprintf(h.date_promised, sizeof h.date_promised, "%s", screen.date_promised);
  std::snprintf(h.orig_order_status, sizeof h.orig_order_status, "%c", source.status[0]);
  std::snprintf(h.orig_order_no, sizeof h.orig_order_no, "%.10s", source.order_no);
  h.converted_to[0] = '\0';
  h.ack_sent_indicator[0] = '\0';
  // The new order with its lines, the quotation's removal and the balance
  // stand or fall together: nothing is counted in the balance yet.
  c->counted_value = 0;
  bool stored = false;
  {
    order_change change(c);
    if (change.begun()) {
      if (!converted_order_written(c, source, quotation))
        change.fail("the converted order could not be written");
      dbi_unlock(source_handle(), 0);
      closform(kOrderConversionForm);
      stored = change.commit();
    }
  }
  if (!stored) return given_up();
  c->amendment = true;
  c->converted = true;
  return 0;
}
