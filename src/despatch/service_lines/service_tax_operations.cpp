// Legal paper on a service line added at despatch.
#include "src/despatch/service_lines/service_tax_operations.h"

#include <cstdio>
#include <cstring>

#include "platform/screen/popups.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/service_lines/service_add_context.h"
#include "src/orderlines/product_steps/line_tax_operation.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Copies a service's two tax operations and their codes to the line's legal-paper row, then has
// line_tax_operation settle the taxes. Both operations are read first, each by a three-character
// key, so a missing one ends the work before the row is touched.
bool read_operation(const char* code, cetaxop_rec* operation) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  if (lp_read(1, 0, key, 0, operation, lp_record::tax_operation)) return true;
  fpopmsg("cant_get_tax_op", code, 0);
  return false;
}

template <std::size_t N, std::size_t M>
void copy_code(char (&to)[N], const char (&from)[M]) {
  static_assert(N <= M);
  // The source may be longer than the target: N bytes are copied and the last is overwritten by
  // the terminator, leaving at most N - 1 characters.
  std::memcpy(to, from, N);
  to[N - 1] = '\0';
}

}  // namespace

int service_tax_operations(const service_add_ctx& ctx, const servl_rec& service_lp) {
  // Without a legal-paper row there is nothing to fill, which counts as success.
  if (!LegalPaperMode() || !ctx.line_lp) return -1;
  cetaxop_rec icms{}, ipi{};
  if (!read_operation(service_lp.icms_taxop, &icms) || !read_operation(service_lp.ipi_taxop, &ipi)) return 0;
  opdetl_rec& line = *ctx.line_lp;
  line.units_per_package = 1;
  line.line_text[0] = '\0';
  copy_code(line.icms_taxop, service_lp.icms_taxop);
  copy_code(line.icms_code, icms.icms_tax);
  copy_code(line.icms_a_code, icms.icms_a_code);
  copy_code(line.ipi_taxop, service_lp.ipi_taxop);
  copy_code(line.ipi_code, ipi.ipi_tax);
  return line_tax_operation(ctx.header_lp, &line) ? -1 : 0;
}
