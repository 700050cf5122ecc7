// The ledger codes of one order line: its default nominal accounts and, on a
// pop-up form, the sales account, the project and revenue codes and the job
// codes the operator may change.
#pragma once

struct nl_coding;
struct opdet_rec;
struct ophead_rec;

namespace nl_codes_mode {
constexpr int no_screen = 0;
constexpr int screen = -1;
constexpr int screen_when_invalid = -2;  // only when the sales account fails validation
}  // namespace nl_codes_mode

// Fills the line's default codes (unless keep_codes), then by the mode shows
// "nl_code_form_pr" (project ledger installed: sales account, project,
// revenue code and discount account) or "nl_code_form" (sales account, the
// other accounts shown, F9 then the job codes when job costing is on). The
// line's project row (opdetpr.m, under the order's number or else under the
// source number) gives the project and revenue codes and is written under
// the order's own number on F9. The tables the look-ups need are granted to
// the user for the length of the call. 1 when the last function key is F9,
// else -2.
int line_nl_codes_entry(int sysdir, int opcos, int nl_on, int cos_on, int mode, const char* sales_default,
                        const char* goods_default, const char* cost_default, const char* stock_default,
                        int keep_codes, opdet_rec* line, const char* customer_category, nl_coding* coding,
                        int service_cos_on, int jc_on, int jcmast, int jcexps, const ophead_rec* header,
                        int line_no, const char* source_no, const char* posting_date, int project_editable,
                        const char* default_project);
