// Where a document's instalments are kept: the payment-details window
// serves orders (their letter terms in oplttrm.m), contract documents
// (rbconp.m) and service documents (sbcservp.m), chosen by the owner's
// file number. The contract tables keep the payment details with every
// instalment. A document may instead have its instalments held in memory
// (held_terms), to be stored later in the transaction of its owner's save:
// the routines below then read and change the held list, not the table.
#pragma once

#include <vector>

#include "src/cheques/terms/order_terms.h"

inline constexpr int order_terms_owner = 268;
inline constexpr int contract_terms_owner = 538;
inline constexpr int service_terms_owner = 1214;

// Instalments held in memory, in term order, with the payment details
// written with them.
struct held_terms {
  std::vector<term_item> items;
  paydet_block block{};
};

struct terms_document {
  int owner = order_terms_owner;
  const char* key = "";
  held_terms* held = nullptr;
};

// Orders (and invoices) are the order owner; the contract tables are not.
bool owner_is_order(int owner);

// The owner's table opened for update for a scope when no caller holds it.
class terms_owner_session {
 public:
  explicit terms_owner_session(int owner);
  ~terms_owner_session();
  terms_owner_session(const terms_owner_session&) = delete;
  terms_owner_session& operator=(const terms_owner_session&) = delete;

 private:
  int owner_;
  bool opened_ = false;
};

// The document's instalments in term order; for a contract owner the
// payment details of its first row into *block when given.
std::vector<term_item> owner_terms(const terms_document& document, paydet_block* block = nullptr);
// The instalment of the term number; true when found.
bool owner_term_read(const terms_document& document, const char* term_no, term_item* item);
// Writes the instalment new (with the block's details for a contract owner).
bool owner_term_write(const terms_document& document, const term_item& item, const paydet_block& block);
// Erases every instalment of the document; false when a row could not be.
bool delete_all_terms(const terms_document& document);
// The document's instalments replaced by the list (each written with the
// block's details), all or none: in the caller's transaction when one is
// open, which a failure marks failed with the reason. False when a row
// could not be removed or written, or the transaction not committed.
bool replace_owner_terms(const terms_document& document, const std::vector<term_item>& list,
                         const paydet_block& block, const char* failure);
// Whether the document has an instalment; for a contract owner its block
// then holds the payment details kept with it.
bool first_term(const terms_document& document, paydet_block* block);
