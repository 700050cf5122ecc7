// The ship-note number and flag of an order header at its first ship note.
#include "src/despatch/notes/ship/ship_note_header.h"

#include <cstdio>

#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/notes/ship/ship_note_number.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int legal_paper_update_slot = 1;  // instance 2 of the legal-paper header table

}  // namespace

bool ship_note_header_update(int head_handle, ophead_rec* header, opheadl_rec* legal_header, const char* department) {
  if (!blank_text(header->shipno, sizeof header->shipno)) return false;
  // A department without a series prints unnumbered; a series that cannot
  // be had leaves the header as it is.
  if (next_ship_note_no(header->shipno, department) < 0) return false;
  std::snprintf(header->ship_flag, sizeof header->ship_flag, "P");
  if (ARewrite(head_handle, header, sizeof *header, 1) < 0) return false;
  if (legal_header && lp_write(lp_write_rewrite, legal_paper_update_slot, legal_header, lp_record::order_header) != -1)
    return false;
  AuditHeaderAmend(0, audit_kind_header, header);
  return true;
}
