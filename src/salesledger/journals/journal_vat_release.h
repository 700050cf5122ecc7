// The release of deferred VAT (VAT due on payment) by the items a journal
// or a cash receipt settles, with VAT registers (DA0370).
#pragma once

#include <string>
#include <vector>

#include "src/datafile/list/linked_list.h"

#include "src/salesledger/journals/journal_items.h"
#include "src/tax/registers/vat_release_postings.h"

// What a journal's release came to.
enum class journal_vat_outcome { released, refused, failed };

// The VAT-register settings of a run (DA0370) that settles items:
// "VATREGPART", "CEVATROUND" (an unknown mode or rule counts as "NONE"),
// "VATPROTSEQ" and "CEPENDVAT"; vat_registers becomes true.
void vat_register_settings(journal_posting_settings* run);

// Hands every item the journal's rows name whose VAT basis is "P" to the
// register's release with its amount, the register mode "VATREGPART", the
// row's posting year, period and date, "VATPROTSEQ", "CEPENDVAT" and
// "CEVATROUND", "LOCALDEC" and the item currency's decimals; the released
// VAT is gathered by VAT code in the journal's list (an empty list of
// vat_posting_list_by_code_create). A register that takes no protocol
// number refuses the journal (block "vat_protocol", "bad_vat_protocol"); a
// VAT code that fails its check or a missing deferred-VAT account is
// logged and the journal goes on. Items released before a refusal stay
// released (the register keeps no undo). failed when an item could not be
// read.
journal_vat_outcome journal_vat_release(const journal_posting_settings& run, const std::vector<slcash_rec>& rows,
                                        LinkedList* released);

// The parts of a released-VAT nominal line's key (vat_posting_lines).
struct vat_line_key {
  std::string currency, account, year, period, reference;
};
vat_line_key vat_line_key_of(const vat_nominal_line& entry);
