// What the documents of a sales-ledger refund batch are made of: the lines
// of its remittance advices, what the batch prints, and each posted
// refund's documents, gathered while the batch posts.
#pragma once

#include <string>
#include <vector>

#include "src/tables/cash_book/sales_cash_layout.h"

// One line of an advice: the paid item's date and type, the allocation's
// reference and the item's cheque-number field, and the amount; for the
// unallocated amount and the discount the new item's date and type, the
// batch and the texts of "unallocated" and "discount".
struct refund_remittance_line {
  std::string date, type, item, reference;
  double amount = 0;
};

// What a refund batch prints, chosen before it posts: the documents of the
// batch's first line's payment type ("C" cheques, "P" payment orders, 0
// none) and whether remittance advices go with them.
struct refund_print_setup {
  char document_type = 0;
  bool remittances = false;
};

// One posted refund's documents.
struct refund_document {
  slcash_rec first{};      // its first line, the document number in its cheque-number field
  std::string number;      // empty: an advice only
  int decimals = 2;        // of the refund's currency
  std::vector<refund_remittance_line> lines;  // the allocations, then the unallocated amount and the discount
};
