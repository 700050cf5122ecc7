// The instalments of a document in its owner's table.
#include "src/cheques/terms/terms_owner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/contracts/payments/payment_details.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

using payment_handle_routine = int (*)(int, int);
using payment_read_routine = int (*)(const char*, const char*, const char*, int, payment_header*, payment_term*);
using payment_write_routine = int (*)(const char*, const payment_header*, const payment_term*);

// The contract and service tables have routines of the same signatures, so the code below runs
// unchanged on either through these pointers.
struct contract_owner_routines {
  payment_handle_routine handle;
  payment_read_routine read;
  payment_write_routine write;
  int (*delete_all)(const char*);
};

// An owner other than service_terms_owner gets the contract routines, an order owner included, so
// callers must settle owner_is_order first.
contract_owner_routines routines_of(int owner) {
  if (owner == service_terms_owner)
    return {ServicePaymentHandle, ServicePaymentRead, ServicePaymentWrite, ServicePaymentsDelete};
  return {ContractPaymentHandle, ContractPaymentRead, ContractPaymentWrite, ContractPaymentsDelete};
}

// The item is cleared first because owner_terms reuses one item through its walk, and nothing of
// the previous instalment may stay in it. The precision in each format caps the characters taken
// from the row's field, such as 3 for the term number.
void payment_term_to_item(term_item* item, const payment_term& term) {
  *item = term_item{};
  std::snprintf(item->term_no, sizeof item->term_no, "%.3s", term.term_number);
  std::snprintf(item->terms, sizeof item->terms, "%.3s", term.terms);
  item->percentage = term.apport;
  item->amount = term.amount;
  std::snprintf(item->balance_ind, sizeof item->balance_ind, "%.1s", term.balance_ind);
  std::snprintf(item->payment_type, sizeof item->payment_type, "%.4s", term.payment_type);
  std::snprintf(item->status, sizeof item->status, "%.1s", term.status_ind);
}

void payment_header_to_block(paydet_block* block, const payment_header& header) {
  std::snprintf(block->method, sizeof block->method, "%.4s", header.method);
  std::snprintf(block->terms_class, sizeof block->terms_class, "%.8s", header.class_code);
  std::snprintf(block->sales_type, sizeof block->sales_type, "%.2s", header.sales_type);
  std::snprintf(block->charge, sizeof block->charge, "%.1s", header.charge_ind);
  std::snprintf(block->description, sizeof block->description, "%.20s", header.description);
}

}  // namespace

bool owner_is_order(int owner) { return owner == order_terms_owner; }

// A negative answer to the first call means that no handle is held; the order holder is asked with
// action 0, the contract ones with 3. Only then does the session open the table and set opened_,
// so a handle that a caller already holds is still open when the session ends.
terms_owner_session::terms_owner_session(int owner) : owner_(owner) {
  if (owner_is_order(owner)) {
    opened_ = letter_terms_handle(0, 0) < 0;
    if (opened_) letter_terms_handle(1, 1);
    return;
  }
  const payment_handle_routine handle = routines_of(owner).handle;
  opened_ = handle(3, 0) < 0;
  if (opened_) handle(1, 1);
}

terms_owner_session::~terms_owner_session() {
  if (!opened_) return;
  // Closing the table may change the error code, so the code left by the work in the scope is kept
  // and put back for the caller.
  const int kept = *Geterrcode();
  if (owner_is_order(owner_))
    letter_terms_handle(2, 0);
  else
    routines_of(owner_).handle(2, 0);
  *Geterrcode() = kept;
}

std::vector<term_item> owner_terms(const terms_document& document, paydet_block* block) {
  if (document.held) {
    // An empty held list leaves *block as it was, just as a contract table without rows does
    // below.
    if (block && !document.held->items.empty()) {
      const paydet_block& kept = document.held->block;
      std::snprintf(block->method, sizeof block->method, "%s", kept.method);
      std::snprintf(block->terms_class, sizeof block->terms_class, "%s", kept.terms_class);
      std::snprintf(block->sales_type, sizeof block->sales_type, "%s", kept.sales_type);
      std::snprintf(block->charge, sizeof block->charge, "%s", kept.charge);
      std::snprintf(block->description, sizeof block->description, "%s", kept.description);
    }
    return document.held->items;
  }
  std::vector<term_item> items;
  term_item item{};
  // The item is both the start and the result of each read: its term number, empty at first, tells
  // the next read where to go on. It must therefore outlive the loop pass and not be cleared
  // between reads.
  if (owner_is_order(document.owner)) {
    while (order_term_read('N', document.key, item.term_no, lockflag::none, &item)) items.push_back(item);
    return items;
  }
  const contract_owner_routines table = routines_of(document.owner);
  payment_header header{};
  payment_term term{};
  // An exact read of the document without a term number places the walk
  // before its first term.
  (void)table.read("D", document.key, "", lockflag::none, &header, &term);
  while (table.read("N", document.key, "", lockflag::none, &header, &term)) {
    // Each row brings the payment details with it, but the list is empty only at the first, so the
    // block keeps the details of that row.
    if (items.empty() && block) payment_header_to_block(block, header);
    payment_term_to_item(&item, term);
    items.push_back(item);
  }
  return items;
}

bool owner_term_read(const terms_document& document, const char* term_no, term_item* item) {
  if (document.held) {
    // The first three characters decide the match, and *item is left unchanged when no held
    // instalment has the number.
    for (const term_item& held : document.held->items)
      if (std::strncmp(held.term_no, term_no, 3) == 0) {
        *item = held;
        return true;
      }
    return false;
  }
  if (owner_is_order(document.owner)) return order_term_read('D', document.key, term_no, lockflag::none, item);
  payment_header header{};
  payment_term term{};
  if (!routines_of(document.owner).read("D", document.key, term_no, lockflag::none, &header, &term)) return false;
  payment_term_to_item(item, term);
  return true;
}

bool owner_term_write(const terms_document& document, const term_item& item, const paydet_block& block) {
  if (document.held) {
    // Written new, as in a table: in its place by term number.
    std::vector<term_item>& items = document.held->items;
    // Finds the first held number not below the new one. With "001" and "003" held, "002" stops at
    // "003" and goes in before it; a second "002" stops at its equal and is refused. The numbers
    // compare as text, so they need their leading zeros to stay in order.
    const auto at = std::find_if(items.begin(), items.end(), [&](const term_item& held) {
      return std::strncmp(held.term_no, item.term_no, 3) >= 0;
    });
    if (at != items.end() && std::strncmp(at->term_no, item.term_no, 3) == 0) return false;
    items.insert(at, item);
    // One block serves the whole held list, so the last instalment written sets the details for
    // all of them.
    document.held->block = block;
    return true;
  }
  if (owner_is_order(document.owner)) return order_term_write(document.key, item);
  payment_header header{};
  std::snprintf(header.method, sizeof header.method, "%.4s", block.method);
  std::snprintf(header.class_code, sizeof header.class_code, "%.8s", block.terms_class);
  std::snprintf(header.sales_type, sizeof header.sales_type, "%.2s", block.sales_type);
  std::snprintf(header.charge_ind, sizeof header.charge_ind, "%.1s", block.charge);
  std::snprintf(header.description, sizeof header.description, "%.20s", block.description);
  payment_term term{};
  std::snprintf(term.term_number, sizeof term.term_number, "%.3s", item.term_no);
  std::snprintf(term.terms, sizeof term.terms, "%.3s", item.terms);
  term.apport = item.percentage;
  term.amount = item.amount;
  std::snprintf(term.balance_ind, sizeof term.balance_ind, "%.1s", item.balance_ind);
  std::snprintf(term.payment_type, sizeof term.payment_type, "%.4s", item.payment_type);
  std::snprintf(term.status_ind, sizeof term.status_ind, "%.1s", item.status);
  return routines_of(document.owner).write(document.key, &header, &term) != 0;
}

bool delete_all_terms(const terms_document& document) {
  if (document.held) {
    // The held block stays, but owner_terms does not hand it out while the list is empty.
    document.held->items.clear();
    return true;
  }
  if (owner_is_order(document.owner)) {
    TransactionScope transaction;
    // Here 0 means success, the opposite of delete_all below, where 0 means failure.
    if (delete_letter_terms(document.key) == 0) return transaction.commit();
    transaction.fail("the instalments of a document could not be removed");
    return false;
  }
  // The removal opens and closes the table itself: a handle held here is
  // let go first and taken again after it.
  const contract_owner_routines table = routines_of(document.owner);
  const bool held = table.handle(3, 0) >= 0;
  if (held) table.handle(2, 0);
  const bool removed = table.delete_all(document.key) != 0;
  // The table is taken again whether or not the removal succeeded, since the caller still counts
  // on its handle. The error code is kept across the reopening so that it still tells of the
  // removal.
  if (held) {
    const int status = *Geterrcode();
    table.handle(1, 1);
    *Geterrcode() = status;
  }
  return removed;
}

bool replace_owner_terms(const terms_document& document, const std::vector<term_item>& list,
                         const paydet_block& block, const char* failure) {
  TransactionScope transaction;
  bool stored = delete_all_terms(document);
  if (stored) {
    // Taken after the removal, which opens and closes the table itself.
    terms_owner_session table(document.owner);
    // After the first failed write the rest of the list is passed over. The session ends with this
    // block, so a table it opened is closed again before the transaction is committed or marked
    // failed.
    for (const term_item& item : list)
      if (stored) stored = owner_term_write(document, item, block);
  }
  if (stored) return transaction.commit();
  transaction.fail(failure);
  return false;
}

bool first_term(const terms_document& document, paydet_block* block) {
  // The whole list is read, not just one row, because owner_terms is also what fills the block.
  return !owner_terms(document, block).empty();
}
