// Creating a purchase requisition header for a supplier: its number, the
// supplier's address, currency and rate, the buyer and department, and in
// the unattended mode ("M") the status the buyer's authority allows.
#pragma once

#include <cstddef>

#include "src/purchasing/requisition_tables.h"

// The extension record of a requisition header (poreqx.m and poreqe.m).
inline constexpr std::size_t poreq_xstruct_size = 371;

// The codes of a refused header.
namespace pq_code {
inline constexpr int buyer_missing = -1;
inline constexpr int write_failed = -2;
inline constexpr int supplier_missing = -3;
inline constexpr int supplier_blank = -4;
inline constexpr int value_above_authority = -5;
inline constexpr int stock_missing = -6;
// -7 to -16 are the purchase schedule's codes.
inline constexpr int bad_batch_code = -17;  // attended: the product's batch code is none of A, D, M, Q, R
}  // namespace pq_code

// What a new header is made from beyond its supplier.
struct pq_header_request {
  const char* text = "";            // the caller's text (8 characters)
  char flag_591 = ' ';
  char flag_593 = ' ';
  char mode = 'M';                  // "M" the unattended MRP run
  char status = '0';                // the status asked for ("0" to "3"); mode "M" only
  const char* number = "";          // the requisition number; blank takes the next of "POLASTREQ"
  int caller_number = 0;            // the order date's day number from MRP
};

// The two rates and operators of a header's conversion (DA0659), as its
// extension keeps them.
struct pq_conversion_rates {
  double rate1 = 0;
  char operator1[2] = "";
  double rate2 = 0;
  char operator2[2] = "";
};
pq_conversion_rates pq_header_conversion_rates(const char* extension);

// Builds and writes the header on the open poreq.m handle and leaves it read
// back under lock, with its extension (poreq_xstruct_size bytes). 0, or a
// pq_code. Neither mode waits on the operator (the header is written in
// the caller's transaction): a missing buyer, a missing series or a bad
// "PQTYPEMRP" refuse the header with their code, which the caller tells
// after its rollback (attended, a missing buyer then ends the run); a
// supplier that cannot be read gives pq_code::write_failed. The
// supplier's address is arranged for a purchase order when attended.
int pq_header_create(poreq_rec* header, const char* supplier, const pq_header_request& request, int handle,
                     char* extension);
// Refreshes the header's price list from its supplier: a blank list, or
// one the supplier has no list of that code on polist.m, takes the
// supplier's (with the supplier's own code). Nothing changes for a supplier
// not on file.
void pq_supplier_details(poreq_rec* header);
// The status a header may take in mode "M" for the asked status: "3" needs
// the buyer's authority for the total; "2" and "3" a supplier on file (the
// buyer then approves); "0" and "1" stand; anything else becomes "0". 0, or
// the pq_code of the refusal.
int pq_status_from_authority(char status, poreq_rec* header);
