// The payment-details window: header input, defaults, undo of a changed
// terms set, and the page display of the instalments.
#include "src/cheques/details/payment_details_window.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/details/payment_lookups.h"
#include "src/cheques/terms/payment_terms_entry.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cheques/terms/terms_ledger.h"
#include "src/cheques/terms/terms_page_check.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/terms/terms_page_display.h"
#include "src/common/general_text.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/access/told_after.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/contracts/upper_calls.h"

namespace {

// The window's form and rows follow the company's letters tables.
terms_layout window_layout() { return terms_page_layout(); }

// Letter charges are asked for only without the cash-management tables.
bool charges_asked() { return !window_layout().cash_management && cm_charges_on(); }

bool same_set(const paydet_block& a, const paydet_block& b) {
  return std::strcmp(a.method, b.method) == 0 && std::strcmp(a.terms_class, b.terms_class) == 0 &&
         std::strcmp(a.sales_type, b.sales_type) == 0;
}

void show_header_fields(const paydet_block& block) { show_paydet_header(window_layout(), block); }

// F6 at the header: the customer's defaults, asked first when the customer
// has no payment method. True when taken.
bool customer_defaults(paydet_block* block, const slcust_rec& customer, const slcust_xstruct& customer_ext) {
  char method[5];
  customer_pay_method(method, customer, customer_ext);
  if (blank(method, 4)) {
    openform("confirm_default");
    fkeys(join_msgs("f9_default", "f1_abandon"), 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    const int answer = getkey(0);
    closform("confirm_default");
    if (answer != fkey::accept) return false;
  }
  paydet_from_customer(block, customer, customer_ext, true);
  return true;
}

// The description of the block's terms set (its first row's), blank when
// the set is not on file.
std::string set_description(const paydet_block& block) {
  if (window_layout().cash_management) {
    char set_key[32];
    std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", block.method, block.terms_class, block.sales_type);
    cm_payterms_rec first{};
    return PaymentTermsExist(set_key, lockflag::none, &first) ? field_text(first.description, 20) : "";
  }
  char set_key[16];
  paydet_set_key(set_key, block);
  payterms_rec first{};
  return payterms_exists_sl(set_key, lockflag::none, &first) ? field_text(first.description, 20) : "";
}

// The header fields until F1, F6 with the defaults taken, or F9 with valid
// details. The key that ended it (F9 for the defaults).
int header_input(paydet_block* block, const slcust_rec& customer, const slcust_xstruct& customer_ext, bool* defaults) {
  int start = 1;
  for (;;) {
    fkeys(join_msgs("1", "f2_methods", "f4_terms", "f6_default_terms", "9"), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f4, 1, fkey::f6, 1, fkey::accept, 1, 0);
    const terms_layout layout = window_layout();
    const char* method_kind = layout.cash_management ? "S4" : "S2";
    if (charges_asked())
      getfield(layout.form, start, 1, "method", block->method, method_kind, "class", block->terms_class, "S8",
               "sales_type", block->sales_type, "S2", "description", block->description, "S20", "charge",
               block->charge, "U1", 0);
    else
      getfield(layout.form, start, 1, "method", block->method, method_kind, "class", block->terms_class, "S8",
               "sales_type", block->sales_type, "S2", "description", block->description, "S20", 0);
    const int key = *Getfnkey();
    start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) return key;
    if (key == fkey::lookup) {
      // A chosen category shows its description.
      if (paymeth_browse(block->method) && layout.cash_management) show_header_fields(*block);
    } else if (key == fkey::f4) {
      if (payterms_browse(block->method, block->terms_class, block->sales_type))
        std::snprintf(block->description, sizeof block->description, "%.20s", set_description(*block).c_str());
      show_header_fields(*block);
    } else if (key == fkey::f6) {
      if (customer_defaults(block, customer, customer_ext)) {
        *defaults = true;
        show_header_fields(*block);
        return fkey::accept;
      }
    } else if (key == fkey::accept) {
      int field = 1;
      paymeth_rec method{};
      if (validate_paydet(*block, &field, &method)) return key;
      start = field;
    }
  }
}

// The block's terms set is on file; a category that takes no letters
// needs none.
bool terms_set_on_file(const paydet_block& block) {
  if (!window_layout().cash_management) {
    char set_key[16];
    paydet_set_key(set_key, block);
    payterms_rec first{};
    return payterms_exists_sl(set_key, lockflag::none, &first) != 0;
  }
  paycat_rec category{};
  read_paycat_short(block.method, lockflag::none, &category);
  if (std::toupper(static_cast<unsigned char>(category.letters_flag)) == 'N') return true;
  char set_key[32];
  std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", block.method, block.terms_class, block.sales_type);
  cm_payterms_rec first{};
  return PaymentTermsExist(set_key, lockflag::none, &first);
}

// Under the cash-management tables the payment types of the set's first
// instalments (as many as the category needs) must be of the receivables
// ledger; the check shows its own message.
bool terms_set_in_ledger(const paydet_block& block) {
  if (!window_layout().cash_management) return true;
  paycat_rec category{};
  read_paycat_short(block.method, lockflag::none, &category);
  if (std::toupper(static_cast<unsigned char>(category.letters_flag)) == 'N') return true;
  return terms_ledger_valid('R', block.method, block.terms_class, block.sales_type, category.instalments) != 0;
}

// The instalments page by page: the category's number and due-date kind
// under the cash-management tables, else the method's number.
int instalments_input(const terms_document& document, const paydet_block& block, bool consolidation_warning) {
  if (window_layout().cash_management) {
    paycat_rec category{};
    read_paycat_short(block.method, lockflag::none, &category);
    return GetPaymentTerms(document, block, category.due_date_kind[0], consolidation_warning, category.instalments);
  }
  paymeth_rec method{};
  read_paycat(block.method, lockflag::none, &method);
  return GetPaymentTerms(document, block, ' ', consolidation_warning, method.instalments);
}

// The instalments stored before a changed set, put back all or nothing;
// told when they could not be.
void restore_terms(const terms_document& document, const std::vector<term_item>& kept, const paydet_block& block) {
  if (!replace_owner_terms(document, kept, block, "the instalments of a document could not be put back"))
    fpopmsg("terms_not_restored", 0);
}

// A category that takes no terms: no instalments, or for a contract
// document the one instalment "001" of terms "1", all or nothing. False
// when nothing was changed.
bool write_single_term(const terms_document& document, const paydet_block& block) {
  TransactionScope transaction;
  term_item item{};
  std::snprintf(item.term_no, sizeof item.term_no, "001");
  std::snprintf(item.terms, sizeof item.terms, "1");
  if (delete_all_terms(document) && (owner_is_order(document.owner) || owner_term_write(document, item, block)))
    return transaction.commit();
  transaction.fail("the instalment of a document could not be written");
  return false;
}

// A category that takes no letters and no instalments needs no terms.
bool category_without_terms(const paydet_block& block) {
  if (!window_layout().cash_management) return false;
  paycat_rec category{};
  read_paycat_short(block.method, lockflag::none, &category);
  return std::toupper(static_cast<unsigned char>(category.letters_flag)) == 'N' && category.instalments == 0;
}

// The pages of the instalments shown from the first, turned with F6 while
// a page's last row holds one and back to the first with F3, until F1.
void show_pages(const terms_layout& layout, const terms_document& document, const paydet_block& block) {
  int page = 1;
  for (;;) {
    const bool more = show_terms_page(layout, document, block, page) != 0;
    const bool later = page > 1;
    fkeys(join_msgs("1", later ? "3" : "", more ? "6" : ""), 0);
    allowkey(fkey::abandon, later ? fkey::f3 : fkey::abandon, more ? fkey::f6 : fkey::abandon, 0);
    const int key = getkey(0);
    if (key == fkey::abandon) return;
    if (key == fkey::f3 && later) page = 1;
    if (key == fkey::f6 && more) ++page;
  }
}

}  // namespace

int validate_paydet(const paydet_block& block, int* field, paymeth_rec* method) {
  if (blank(block.method, 4)) return -1;
  *field = 1;
  if (!read_paycat(block.method, lockflag::none, method)) {
    fpopmsg("method_not_on_file", block.method, 0);
    return 0;
  }
  if (!terms_set_on_file(block)) {
    fpopmsg("terms_not_on_file", 0);
    return 0;
  }
  if (!terms_set_in_ledger(block)) return 0;
  if (charges_asked() && block.charge[0] != 'I' && block.charge[0] != 'E') {
    *field = 5;
    fpopmsg("invalid_charge", 0);
    return 0;
  }
  return -1;
}

bool PaymentDetailsEntry(int owner, const char* document_key, bool exists, paydet_block* block,
                         const slcust_rec& customer, const slcust_xstruct& customer_ext, const char* document_date,
                         bool display_only, bool consolidation_warning, held_terms* held) {
  const bool order_owner = owner_is_order(owner);
  // One form and one set of texts serve every owner.
  ScopedApp app("op", "order_terms");
  const terms_document document{owner, document_key, held};
  terms_owner_session owner_table(owner);
  held_table<paycat_handle, 0> methods;
  held_table<payterms_handle, 0> terms_sets;
  const paydet_block entry = *block;
  const bool from_defaults = order_owner ? !exists : !first_term(document, block);
  if (from_defaults) {
    if (display_only)
      clear_paydet(block);
    else
      paydet_from_customer(block, customer, customer_ext, true);
  }
  const paydet_block start = *block;
  const terms_layout layout = window_layout();
  const char* form = layout.form;
  openform(form);
  if (charges_asked()) putfield(form, "charge_field", fmsg("charge_msg", 0), 0);
  int last_key = fkey::abandon;
  if (display_only) {
    show_pages(layout, document, *block);
    *block = entry;
  }
  while (!display_only) {
    show_terms_page(layout, document, *block, 1);
    if (!charges_asked())
      std::snprintf(block->charge, sizeof block->charge, " ");
    else if (blank(block->charge, 1))
      customer_charge_indicator(block->charge, customer);
    bool defaults_used = false;
    last_key = header_input(block, customer, customer_ext, &defaults_used);
    if (last_key == fkey::abandon) {
      *block = entry;
      break;
    }
    // Instalments that cannot be changed are told, and the header is asked
    // again: the window never ends as if the document had what it shows.
    if (blank(block->method, 4)) {
      if (!delete_all_terms(document)) {
        fpopmsg("terms_not_stored", 0);
        continue;
      }
      clear_paydet(block);
      break;
    }
    if (category_without_terms(*block)) {
      if (!write_single_term(document, *block)) {
        fpopmsg("terms_not_stored", 0);
        continue;
      }
      last_key = fkey::accept;
      break;
    }
    const bool changed = !same_set(*block, start) || defaults_used;
    const bool replace = changed || from_defaults;
    std::vector<term_item> kept;
    if (replace) {
      if (!from_defaults) kept = owner_terms(document);
      if (!write_default_terms(document, block, customer.currency, document_date, changed)) {
        fpopmsg("terms_not_stored", 0);
        continue;
      }
      show_terms_page(layout, document, *block, 1);
    }
    last_key = instalments_input(document, *block, consolidation_warning);
    if (last_key == fkey::accept) break;
    if (replace) restore_terms(document, kept, start);
    *block = start;
    putfield(form, "description", "", 0);
  }
  setkeys(0);
  fkeys(0);
  closform(form);
  return last_key == fkey::accept;
}

bool document_payment_entry(int owner, const char* document_key, const slcust_rec& customer,
                            const slcust_xstruct& customer_ext, const char* document_date, bool display_only,
                            held_terms* held) {
  paydet_block block{};
  return PaymentDetailsEntry(owner, document_key, true, &block, customer, customer_ext, document_date, display_only,
                             false, held);
}

void free_held_terms(held_terms* held) { delete held; }

held_terms_ptr hold_terms(int owner, const char* document_key, bool from_stored) {
  held_terms_ptr held(new held_terms);
  if (from_stored) {
    terms_owner_session table(owner);
    held->items = owner_terms(terms_document{owner, document_key}, &held->block);
    // Instalments read only in part would replace the stored ones at F9.
    if (const int status = *Geterrcode(); status < 0 && !dbstatus::no_row(status)) {
      tell_system_error_after_transaction(status);
      return nullptr;
    }
  }
  return held;
}

bool store_held_terms(int owner, const char* document_key, const held_terms& held) {
  return replace_owner_terms(terms_document{owner, document_key}, held.items, held.block,
                             "the instalments of a document could not be stored");
}

namespace {
// Provided to service contracts: the payment-details window; the instalments
// held for the payment-details window; the storing of held instalments; the
// release of held instalments.
[[maybe_unused]] const bool document_payment_entry_provided_to_contracts =
    contracts_upper_calls().document_payment_entry.provide(document_payment_entry) &&
    contracts_upper_calls().hold_terms.provide(hold_terms) &&
    contracts_upper_calls().store_held_terms.provide(store_held_terms) &&
    contracts_upper_calls().free_held_terms.provide(free_held_terms);
}  // namespace
