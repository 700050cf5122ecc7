// Coding a new requisition line for its commitment.
#include "src/mrp/requisitions/requisition_commitment.h"

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/mrp/purchasing/schedule_limits.h"
#include "src/mrp/requisitions/requisition_codes.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_code_moves.h"
#include "src/purchasing/coding/line_code_write.h"

namespace {

// The one coding of a line on no schedule.
bool pq_commit_own_coding(const poreq_rec& header, const poreqd_rec& line, const std::string& reference) {
  // The line is const, so the coding calls work on this copy, taken as one run of 33 bytes.
  char analysis[33] = {};
  std::memcpy(analysis, line.analysis, sizeof analysis);
  char code[17] = {};
  if (!blank(line.vat_code, 3)) {
    char account[18] = {};
    vat_account(field_text(line.vat_code, 3).c_str(), account, 0);
    copy_text(code, sizeof code, account);
  }
  // A blank VAT code arrives here as an empty code. The check must precede the two calls below,
  // which use the same code and analysis.
  po_nl_code_check(code, analysis, "", -1, "");
  char project[21] = {};
  char exprev[21] = {};
  po_nl_code_get(reference.c_str(), field_text(line.class_code, 3).c_str(), analysis, "", code, 'R', project, exprev);
  char vat_code[4] = {};
  copy_text(vat_code, sizeof vat_code, field_text(line.vat_code, 3).c_str());
  const int decimals =
      pq_currency_decimals(field_text(header.company, 8).c_str(), field_text(header.currency, 3).c_str());
  // The value is in the requisition's currency, hence the decimals of that currency rather than
  // the local ones.
  return po_nl_code_write(reference.c_str(), code, line.currency_value, analysis, "", decimals, 1, 'R', 0, project,
                          exprev, vat_code) != 0;
}

}  // namespace

bool pq_line_commit(const poreq_rec& header, const poreqd_rec& line, const pq_schedule_rows& schedule) {
  // The key runs on from the requisition number into the four bytes after it, 10 + 4 = 14
  // characters, so those members must stay adjacent in the record.
  const std::string reference(line.requisition_number, sizeof line.requisition_number + 4);
  // A header with no rate is coded at 1, so a zero never reaches the coding calls.
  po_nl_codes_open(field_text(header.company, 8).c_str(), header.exchange_rate != 0 ? header.exchange_rate : 1);
  bool posted = true;
  if ((schedule.flags & schedule_flag::line) && schedule.line) {
    // Contract, day and line number are read as one key straight from the row, which relies on
    // their order and on nothing lying between them.
    const std::string schedule_line(schedule.line->contract, sizeof schedule.line->contract +
                                                                 sizeof schedule.line->day + sizeof schedule.line->line_no);
    // The copy's outcome is not taken here, so on this path only the transaction's failed mark can
    // turn the result false.
    po_nl_codes_copy('S', schedule_line.c_str(), 'R', reference.c_str());
  } else {
    posted = pq_commit_own_coding(header, line, reference);
  }
  // Both paths come through this close, even when the coding was not written.
  po_nl_codes_close();
  return posted && dbi_failedx() == nullptr;
}
