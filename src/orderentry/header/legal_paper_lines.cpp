// The legal-paper rows of an order's lines after a change of its header.
#include "src/orderentry/header/legal_paper_lines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/serials/order_lines_walk.h"
#include "src/orderlines/product_steps/line_tax_operation.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int kWriteSlot = 1;

bool comment_line(const opdet_rec& line) { return line.line_type[0] == opdet_line_type::comment; }

// The price basis a line's quantity gives the header's legal-paper flags.
int price_basis(const ophead_rec& header, const opdet_rec& line, int flags) {
  const char status = header.status[0];
  const char line_status = line.order_line_status[0];
  if (status == '1' || status > 'P' || line_status == opdet_line_status::back_order) return lp_basis_2(flags);
  if (line_status == '\0' || line_status == ' ') return lp_basis_1(flags);
  return lp_basis_4(flags);
}

// One line read with lock, its taxes decided again and stored; false when
// its row, its legal-paper row or its tax operations fail.
bool line_updated(const ophead_rec& header, opheadl_rec* header_lp, int line_handle, const std::string& line_key,
                  int decimals) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  opdet_rec line{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, -1);
  if (!readx(opdet_file, line_handle, "D", 1, key, lockflag::lock, &line, &ext, 0, 0, sizeof ext)) return false;
  if (comment_line(line)) {
    dbi_unlock(line_handle, 0);
    return true;
  }
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  opdetl_rec line_lp{};
  if (!lp_read(1, kWriteSlot, key, lockflag::lock, &line_lp, lp_record::order_line)) {
    dbi_unlock(line_handle, 0);
    return false;
  }
  opdetl_rec decided = line_lp;
  if (!line_tax_operation(header_lp, &decided)) {
    lp_unlock(kWriteSlot, lp_record::order_line);
    dbi_unlock(line_handle, 0);
    return false;
  }
  header_lp->lp_flags = price_basis(header, line, header_lp->lp_flags);
  line_vat_calc(line.value, &line, decimals, &line_lp, header_lp, &ext);
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  FXSelect(opdet_file, -1);
  const bool rewritten = rewritex(opdet_file, line_handle, &line, &ext, key, 0, sizeof ext) != 0;
  if (rewritten) lp_write(lp_write_rewrite, kWriteSlot, &line_lp, lp_record::order_line);
  lp_unlock(kWriteSlot, lp_record::order_line);
  dbi_unlock(line_handle, 0);
  return rewritten;
}

}  // namespace

int legal_paper_lines_update(const ophead_rec* header, opheadl_rec* header_lp, int line_handle, int decimals) {
  if (!LegalPaperMode()) return -1;
  std::vector<std::string> keys;
  // Lines that cannot all be read leave some of them out of line.
  if (!each_order_line_on(line_handle, header->order_no, [&keys](const opdet_rec& line) {
        keys.emplace_back(line.order_no, opdet_key_length);
        return true;
      }))
    return 0;
  for (const std::string& key : keys)
    if (!line_updated(*header, header_lp, line_handle, key, decimals)) return 0;
  return -1;
}
