// The texts a contract header is edited through: its period counts and
// units, maximum usage and discount as texts, and its dates as date texts.
#pragma once

#include "src/contracts/tables/contract_rows.h"

struct contract_header_texts {
  char maximum_usage[21];
  char renewal_term[21];
  char renewal_term_unit[79];
  char renewal_notice[21];
  char renewal_notice_unit[79];
  char effective_term[21];
  char effective_term_unit[79];
  char discount_percent[21];
};

// The header's dates as the form edits them ("dd/mm/yy", empty for 0).
struct contract_header_dates {
  char effective_from[9];
  char effective_to[9];
  char cancellation_date[9];
  char last_renewal_date[9];
  char signature_date[9];
  char po_date[9];
};

// Formats the texts from the header; a new contract keeps the unit texts it
// holds (those the form defines).
void contract_header_texts_fill(const rbconth_rec* header, contract_header_texts* texts, int new_contract);
void contract_header_dates_fill(const rbconth_rec* header, contract_header_dates* dates);
// The day numbers of the date texts into the header (0 for an empty one).
void contract_header_dates_take(const contract_header_dates* dates, rbconth_rec* header);
