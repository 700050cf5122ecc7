// The fixed-asset integration of an invoiced order line.
#include "src/invoicing/posting/fa_line_integration.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/output/spool.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/fixed_field.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/integration/fa_invoice_post.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

constexpr int fa_report_spool_class = 2;

}  // namespace

bool fa_line_integrated(const invoice_run& run) {
  // The system key is looked up only when DA0476 is on and the line has templates attached, since
  // the tests stop at the first that fails.
  return UsingDA0476() && run.line_x.templates_attached[0] == 'Y' && SysKeyYes("OPFAINT", "10");
}

void fa_line_integrate(invoice_run& run) {
  // A full spool table or a failed open does not stop the integration: the templates below are
  // still carried out.
  if (run.fa_report_count == 0 && run.spool_count < invoice_spool_limit) {
    spoolopn(fa_report_spool_class, fmsg("rprt_hdr_fa", 0), &run.fa_report.stream, &run.fa_report.number, "");
    run.fa_report.opened = run.fa_report.stream != nullptr;
    if (run.fa_report.opened) ++run.spool_count;
    run.fa_report_headings = 1;
    // Opened by the document in hand: it is marked where that document's
    // lines begin, as the order loop marks a report already open.
    if (run.fa_report.opened && !run.fa_report_mark.number) {
      // The mark must be taken before the posting below prints anything, and the heading state is
      // saved with it so that both describe the same point.
      spool_mark(run.fa_report.stream, &run.fa_report_mark);
      run.fa_report_headings_at_mark = run.fa_report_headings;
    }
  }
  // Counted even when no report opened, so later lines do not try the open again while the count
  // stands.
  ++run.fa_report_count;
  fa_context context;
  load_fa_settings(&context);
  fa_files files;
  open_fa_files(&files, context);
  int templates = -1;
  open_fa_template(&templates, 0, context.fa_dir, 0);
  char line_key[16];
  // Fourteen characters: order "12345" and line "7" give "12345", five blanks, three blanks and
  // "7".
  fill_fixed_field(line_key, sizeof line_key, "%-10.10s%4.4s", run.line.order_no, run.line.lineno);
  FILE* log = sysopen();
  fa_order_invoice_post(log, templates, run.fa_report.stream, line_key, context, &run.fa_report_headings);
  if (log) sysclose(log);
  fa_close_template(&templates);
  fa_close_files(&files);
}
