// The consolidated orders of a consolidation: which one an order may join,
// joining it, and making a new one.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/audit/header_audit.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/consolidation_steps.h"
#include "src/orderlines/order_numbering.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// AuditHeaderBefore and AuditHeaderAmend are both given this slot, which ties the header image
// taken before a change to the amendment recorded after it. Both calls of a pair must keep using
// the same slot.
constexpr int consolidated_slot = 1;
// Bounds the loop in cons_header_create: after a hundred numbers found in use it gives up and
// returns false.
constexpr int number_tries = 100;
constexpr int consolidation_orders_ec_kind_order = 8;
constexpr int consolidation_orders_lp_slot = 2;
constexpr std::size_t lp_state_at = 69;  // legal-paper header record: delivery state
constexpr std::size_t lp_code_at = 92;

// The view ends at the first zero or at the full width N, so a field filled to its last byte needs
// no terminator. Trailing blanks are dropped and leading ones kept. It points into the field and
// changes when the field does.
template <std::size_t N>
std::string_view consolidation_orders_text(const char (&field)[N]) {
  std::string_view value(field, strnlen(field, N));
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return value;
}

// Both fields must have the same width N, or the call does not compile. Padding does not count:
// "AB" and "AB  " are equal, and a blank field equals an empty one.
template <std::size_t N>
bool same(const char (&a)[N], const char (&b)[N]) {
  return consolidation_orders_text(a) == consolidation_orders_text(b);
}

// The difference goes through vemoround before the zero test, because binary fractions can leave a
// tiny residue where two percentages are meant to be equal, as with 0.1 + 0.2 against 0.3.
bool same_percent(double a, double b) { return vemoround(a - b, 5, 0) == 0; }

bool chosen(const char (&criterion)[2]) { return criterion[0] == 'Y'; }

// The codes the operator chose to agree.
bool criteria_agree(const consolidation_criteria& c, const ophead_rec& a, const ophead_rec& b) {
  // Each pair reads "not chosen, or equal", so a code the operator did not choose cannot keep
  // orders apart. That matches cons_header_create, which empties the unchosen codes: comparing
  // them would set a blank against the source's value.
  return (!chosen(c.indclass) || same(a.class_, b.class_)) && (!chosen(c.territory) || same(a.territory, b.territory)) &&
         (!chosen(c.region) || same(a.region, b.region)) && (!chosen(c.pricelist) || same(a.price_list, b.price_list)) &&
         (!chosen(c.tranref1) || same(a.tran_code1, b.tran_code1)) &&
         (!chosen(c.tranref2) || same(a.tran_code2, b.tran_code2)) &&
         (!chosen(c.tranref3) || same(a.tran_code3, b.tran_code3));
}

// The EC states, registration and statistical state of the two orders.
bool ec_codes_agree(const opheade_rec& a, const opheade_rec& b) {
  // The states are compared without padding, but the first four bytes of client_vat_reg are
  // compared as they stand, so there a blank and a zero byte count as different.
  return same(a.our_vat_state, b.our_vat_state) && same(a.client_vat_state, b.client_vat_state) &&
         std::string_view(a.client_vat_reg, 4) == std::string_view(b.client_vat_reg, 4) &&
         same(a.client_ssd_state, b.client_ssd_state);
}

// Under legal paper: the delivery state and the code at 92 of the
// legal-paper records, and the customer.
bool legal_paper_agrees(const consolidation_node& node, const ophead_rec& head, const opheadl_rec& lp) {
  // The two legal-paper fields are reached by byte offset, so lp_state_at and lp_code_at must
  // follow any change to the layout of opheadl_rec. The spans are bytes 69 to 71 and 92 to 93,
  // compared without trimming.
  const auto* a = reinterpret_cast<const char*>(&node.lp);
  const auto* b = reinterpret_cast<const char*>(&lp);
  return std::string_view(a + lp_state_at, 3) == std::string_view(b + lp_state_at, 3) &&
         std::string_view(a + lp_code_at, 2) == std::string_view(b + lp_code_at, 2) &&
         same(node.head.customer, head.customer);
}

// One difference is enough to refuse the node. The EC and legal-paper tests take the joining
// order's side from context.source_ec and context.source_lp, not from the arguments, so those must
// already hold the records of the order whose header is passed in.
bool terms_agree(const consolidation_context& context, const consolidation_node& node, const ophead_rec& head,
                 const ophead_xstruct& head_x) {
  const ophead_rec& n = node.head;
  if (!same(n.customer_inv, head.customer_inv) || !same(n.customer_stat, head.customer_stat) ||
      !same(n.due_date, head.due_date) || !same_percent(n.smt_disc, head.smt_disc) ||
      !same(n.sett_terms, head.sett_terms) || n.smt_days != head.smt_days ||
      !same(n.comment_only, head.comment_only) || !same(n.direct_debit, head.direct_debit) ||
      !same(n.produce_invs, head.produce_invs))
    return false;
  // In this mode the short name and three pairs of settlement percentage and days must agree as
  // well; all three positions are compared, used or not.
  if (context.intphase) {
    if (!same(n.short_name, head.short_name)) return false;
    for (int i = 0; i < 3; ++i)
      if (!same_percent(n.sett_pct[i], head.sett_pct[i]) || n.sett_days[i] != head.sett_days[i]) return false;
  }
  if (!criteria_agree(context.criteria, n, head)) return false;
  if (context.ec_trade && !ec_codes_agree(node.ec, context.source_ec)) return false;
  if (context.run.legal_paper && !legal_paper_agrees(node, head, context.source_lp)) return false;
  if (UsingDA0370() && !same(node.head_x.vat_register, head_x.vat_register)) return false;
  // Just one of two fields is compared: the extension's payment_category with DA0417, the header's
  // unused_591 without it.
  if (UsingDA0417() ? !same(node.head_x.payment_category, head_x.payment_category)
                    : !same(n.unused_591, head.unused_591))
    return false;
  if (!same(n.pay_terms, head.pay_terms) || consolidation_orders_text(n.pay_terms_seq) != consolidation_orders_text(head.pay_terms_seq)) return false;
  if (UsingDA0263() &&
      (!same(node.head_x.ship_to, head_x.ship_to) || !same(node.head_x.order_acceptance, head_x.order_acceptance) ||
       !same(node.head_x.store_code, head_x.store_code)))
    return false;
  return true;
}

// A text of the source that differs from a consolidated one that is not
// blank empties it there.
template <std::size_t N>
bool cons_text_clash(char (&consolidated)[N], const char (&source)[N]) {
  // A blank consolidated text stays blank, so a value lost to a clash does not come back. With
  // "A1" stored, a source with "A1" changes nothing, one with "B2" or a blank empties it, and a
  // later "A1" finds it blank and leaves it so.
  if (consolidation_orders_text(consolidated).empty() || same(consolidated, source)) return false;
  std::memset(consolidated, 0, N);
  return true;
}

// The consolidated field sits in a packed row: it is read and written as bytes.
template <class T>
bool cons_amount_add(T* consolidated, T source) {
  // A zero reports no change, so it does not by itself cause the header to be rewritten. With
  // 12.50 stored, a source of 2.50 gives 15.00 and returns true.
  if (source == 0) return false;
  store_unaligned(consolidated, load_unaligned(consolidated) + source);
  return true;
}

// The field comes by reference so that sizeof covers the whole array or member; passed by value,
// an array would decay to a pointer and only a pointer's size would be known.
void clear(auto& field) { std::memset(&field, 0, sizeof field); }

// The buffer goes in holding the prefix and GetTranNo leaves the number in it. Invoices take a
// prefix derived from the source's number; credit notes do so only when OPPSTPREFX is YES, and
// otherwise start from an empty text.
std::string new_order_number(consolidation_context& context, const ophead_rec& source, bool credit) {
  const bool prefixed = !credit || std::strcmp(SysKeyValue("OPPSTPREFX", "10"), "YES") == 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", prefixed ? doc_number_prefix(source.order_no, credit ? "C" : "I") : "");
  // An empty result means no number could be had; cons_header_create then stops without writing a
  // header.
  if (GetTranNo(context.h_consolidated, credit ? tran_type::credit_note : tran_type::invoice, buffer) != 0) return "";
  if (!credit) return buffer;
  char number[16];
  // The number is cut or padded to eight characters behind "CN", which makes ten in all: "123"
  // becomes "CN123" followed by five blanks.
  std::snprintf(number, sizeof number, "%2.2s%-8.8s", "CN", buffer);
  return number;
}

// The consolidated order's payment-letter terms, when its statement
// customer pays by letters (a payment method of its own): the header as
// stored takes the customer's payment details (minimum amount, payment
// days, terms description; the method, class and sales type stay the
// source's, as do its payment category and VAT register), its default
// instalments are written, and it is rewritten.
void cons_letter_terms(consolidation_context& context, consolidation_node& node) {
  // Credit notes follow DA0417 and the OPCRNCOP setting, other orders the run's own letters_on, so
  // one run can give letter terms to one kind and not to the other.
  const bool letters = node.credit ? UsingDA0417() && std::strcmp(SysKeyValue("OPCRNCOP", "01"), "YES") == 0
                                   : context.run.letters_on;
  if (!letters) return;
  const std::string account(consolidation_orders_text(node.head.customer_stat));
  slcust_rec customer{};
  slcust_xstruct customer_x{};
  const CustomerRead read = read_customer_on_instance(1, account.c_str(), &customer, &customer_x, -1);
  // A failed read is reported with its error code, while a customer that is merely not found ends
  // the step quietly below. Either way the order keeps the terms it was created with.
  if (read == CustomerRead::failed) {
    row_read(*Geterrcode(), ("customer " + account).c_str());
    return;
  }
  if (read != CustomerRead::found) return;
  char method[5] = {};
  customer_pay_method(method, customer, customer_x);
  if (consolidation_orders_text(method).empty()) return;

  const std::string order(row_text(node.head.order_no));
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order.c_str());
  ophead_rec head{};
  ophead_xstruct head_x{};
  FXSelect(ophead_file, -1);
  if (!readx(ophead_file, context.h_consolidated, "D", 1, key, 1, &head, &head_x, 0, 0, sizeof head_x)) {
    document_failed("consolidated order " + order + " could not be read (status " + std::to_string(*Geterrcode()) +
                    ")");
    return;
  }
  // The audit needs the header as stored, so this comes before load_order_terms changes it.
  AuditHeaderBefore(consolidated_slot, audit_kind_header, &head);
  // The extension is copied first because load_order_terms may overwrite it. The payment category
  // and VAT register are put back from this copy; terms_agree compares both, so they have to stay
  // those of the source.
  const ophead_xstruct source_x = head_x;
  // A negative answer means the handle is not yet open. It is then opened here and closed again
  // after the instalments are written; one that was already open is left for whoever opened it.
  const bool opened = letter_terms_handle(0, 0) < 0;
  if (opened) letter_terms_handle(1, 2);
  load_order_terms(&head, customer, &head_x, customer_x, false);
  if (UsingDA0417()) std::memcpy(head_x.payment_category, source_x.payment_category, sizeof head_x.payment_category);
  if (UsingDA0370()) std::memcpy(head_x.vat_register, source_x.vat_register, sizeof head_x.vat_register);
  if (!default_order_terms(head, order.c_str(), head_x))
    document_failed("the payment terms of consolidated order " + order + " could not be written");
  if (opened) letter_terms_handle(2, 0);
  FXSelect(ophead_file, -1);
  if (!rewritex(ophead_file, context.h_consolidated, &head, &head_x, key, 0, sizeof head_x))
    document_failed("consolidated order " + order + " could not be rewritten");
  AuditHeaderAmend(consolidated_slot, audit_kind_header, &head);
  dbi_unlock(context.h_consolidated, 0);
  // The node takes the header as rewritten. This runs before cons_header_create appends the node,
  // so the copy in context.nodes carries these terms and later orders are compared with them.
  node.head = head;
  node.head_x = head_x;
}

}  // namespace

// Nodes are tried in creation order and the first that agrees wins. The pointer leads into
// context.nodes, and cons_header_create appends to that vector, which may move its elements, so do
// not keep the pointer across such a call.
consolidation_node* cons_find_match(consolidation_context& context, const ophead_rec& head,
                                    const ophead_xstruct& head_x, bool credit) {
  for (consolidation_node& node : context.nodes)
    if (node.credit == credit && terms_agree(context, node, head, head_x)) return &node;
  return nullptr;
}

// The stored header is read afresh, merged with the source and written back. The source itself is
// not changed here, and its lines are copied separately by cons_lines_copy.
void cons_header_merge(consolidation_context& context, consolidation_node& node, const ophead_rec& source) {
  ophead_rec head{};
  ophead_xstruct head_x{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", node.head.order_no);
  FXSelect(ophead_file, -1);
  if (!readx(ophead_file, context.h_consolidated, "D", 1, key, 1, &head, &head_x, 0, 0, sizeof head_x)) {
    // The order made earlier in this transaction: joining the source's lines
    // to it without its header's sums would store it wrong.
    document_failed("consolidated order " + std::string(key) + " could not be read (status " +
                    std::to_string(*Geterrcode()) + ")");
    return;
  }
  AuditHeaderBefore(consolidated_slot, audit_kind_header, &head);
  // The results are gathered with |= and not ||, because each call also does the merging. A
  // short-circuit would skip the remaining fields once the first one had changed.
  bool changed = false;
  changed |= cons_text_clash(head.orig_order_status, source.orig_order_status);
  changed |= cons_text_clash(head.orig_order_no, source.orig_order_no);
  changed |= cons_text_clash(head.customer_code_901, source.customer_code_901);
  changed |= cons_text_clash(head.customer_code_912, source.customer_code_912);
  changed |= cons_text_clash(head.unused_698, source.unused_698);
  changed |= cons_text_clash(head.converted_to, source.converted_to);
  changed |= cons_text_clash(head.ship_flag, source.ship_flag);
  for (int i = 0; i < 4; ++i) changed |= cons_text_clash(head.customer_codes[i], source.customer_codes[i]);
  changed |= cons_text_clash(head.text_793, source.text_793);
  changed |= cons_text_clash(head.unused_854, source.unused_854);
  changed |= cons_text_clash(head.ship_site, source.ship_site);
  changed |= cons_text_clash(head.ship_dept, source.ship_dept);
  changed |= cons_amount_add(&head.shipping_figure, source.shipping_figure);
  changed |= cons_amount_add(&head.order_discount, source.order_discount);
  changed |= cons_amount_add(&head.shipping_amount, source.shipping_amount);
  // The five address lines stand or fall together: one differing line empties them all, so that no
  // address is left mixed from two orders.
  bool addresses_differ = false;
  for (int i = 0; i < 5; ++i) addresses_differ |= !same(head.address[i], source.address[i]);
  if (addresses_differ) {
    // Tested before the clearing, since afterwards all lines are blank. An address already emptied
    // by an earlier order still differs from the next source, but does not count as a change
    // again.
    for (int i = 0; i < 5; ++i) changed |= !consolidation_orders_text(head.address[i]).empty();
    clear(head.address);
  }
  // The texts are compared as day numbers. An equal or earlier despatch date leaves the stored one
  // alone.
  if (datchk(source.date_despatched) > datchk(head.date_despatched)) {
    std::memcpy(head.date_despatched, source.date_despatched, sizeof head.date_despatched);
    changed = true;
  }
  if (changed) {
    if (UsingDA0820()) clear(head_x.postcode);
    FXSelect(ophead_file, -1);
    if (!rewritex(ophead_file, context.h_consolidated, &head, &head_x, key, 0, sizeof head_x))
      document_failed("consolidated order " + std::string(key) + " could not be rewritten");
    AuditHeaderAmend(consolidated_slot, audit_kind_header, &head);
  }
  dbi_unlock(context.h_consolidated, 0);
  // None of the fields merged above is compared by terms_agree, so the terms that decide which
  // orders may join stay the same as orders are added.
  node.head = head;
}

// The node is built locally and appended last, so a false return leaves context.nodes as it was.
// context.source_ec and context.source_lp must hold the source order's records where those
// features are in use.
bool cons_header_create(consolidation_context& context, const ophead_rec& source, const ophead_xstruct& source_x,
                        bool credit) {
  consolidation_node node;
  node.credit = credit;
  node.head_x = source_x;
  ophead_rec& head = node.head;
  // The whole source header is the starting point; whatever is not reset below is carried into the
  // consolidated order.
  head = source;
  // The invoice account is the consolidated order's customer.
  if (!consolidation_orders_text(source.customer_inv).empty()) std::memcpy(head.customer, source.customer_inv, sizeof head.customer);
  // These fields are emptied here and cons_header_merge does not fill them, even when the orders
  // that join agree on them.
  clear(head.cust_alpha);
  clear(head.date_entered);
  clear(head.date_received);
  clear(head.date_required);
  clear(head.labels);
  clear(head.customer_order);
  // print_list_build filters on status "7", so an order with this status is not picked up by it.
  set_row_text(head.status, "C");
  const consolidation_criteria& c = context.criteria;
  // An unchosen code may differ among the orders that join, so the first order's value is not
  // kept. A chosen one stays because criteria_agree compares it.
  if (!chosen(c.indclass)) clear(head.class_);
  if (!chosen(c.territory)) clear(head.territory);
  if (!chosen(c.region)) clear(head.region);
  if (!chosen(c.pricelist)) clear(head.price_list);
  if (!chosen(c.tranref1)) clear(head.tran_code1);
  if (!chosen(c.tranref2)) clear(head.tran_code2);
  if (!chosen(c.tranref3)) clear(head.tran_code3);
  // A number taken meanwhile by another user: the next one.
  bool written = false;
  // If two numbers are in use, the third pass writes the header and ends the loop. Every pass asks
  // for a fresh number, and a failure other than a duplicate ends the attempt at once.
  for (int tries = 0; tries < number_tries && !written; ++tries) {
    const std::string number = new_order_number(context, source, credit);
    if (number.empty()) return false;
    set_row_text(head.order_no, number);
    FXSelect(ophead_file, -1);
    written = writex(ophead_file, context.h_consolidated, &head, &node.head_x, 0, 0, sizeof node.head_x) != 0;
    if (!written && *Geterrcode() != dbstatus::duplicate) {
      // Not a number in use: another number would not help.
      document_failed("consolidated order " + number + " could not be written (status " +
                      std::to_string(*Geterrcode()) + ")");
      return false;
    }
  }
  if (!written) return false;
  // Recorded after the loop, so numbers that turned out to be in use leave no audit entry.
  AuditHeaderCreate(audit_kind_header, &head);
  if (context.ec_trade) {
    // The source's EC details are kept under the new order number, which is why this waits until
    // the number is settled. The node's copy is what ec_codes_agree later compares.
    node.ec = context.source_ec;
    set_row_text(node.ec.doc_key, row_text(head.order_no));
    // Here and in lp_write, -1 is the success value; anything else is reported as a failure.
    if (ec_head_write(&node.ec, "W", consolidation_orders_ec_kind_order, -1, 0) != -1)
      document_failed("the EC details of consolidated order " + std::string(row_text(head.order_no)) +
                      " could not be written");
  }
  if (context.run.legal_paper) {
    node.lp = context.source_lp;
    std::snprintf(node.lp.order_no, sizeof node.lp.order_no, "%-10.10s", head.order_no);
    if (lp_write(lp_write_new, consolidation_orders_lp_slot, &node.lp, lp_record::order_header) != -1)
      document_failed("the legal-paper record of consolidated order " + std::string(row_text(head.order_no)) +
                      " could not be written");
  }
  // It reads the order back by number, so the header must already be written, and it updates the
  // node, so it must come before the append.
  cons_letter_terms(context, node);
  context.nodes.push_back(node);
  return true;
}
