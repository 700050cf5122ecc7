// The display of the payment-details window: the header fields and one
// page of a document's instalments.
#pragma once

#include "src/cheques/details/paydet_block.h"
#include "src/cheques/terms/terms_page_layout.h"

struct terms_document;

// The method (or category, with its description), class, sales type,
// description and, with letter charges on, the charge indicator.
void show_paydet_header(const terms_layout& layout, const paydet_block& block);

// Shows the header fields and page p of the document's instalments; -1
// when the page's last row holds one, else 0. With the cash-management
// tables a category of due-date kind "D" shows its terms as month and day,
// and a contract owner's instalment without terms shows as an empty row.
int show_terms_page(const terms_layout& layout, const terms_document& document, const paydet_block& block, int page);
