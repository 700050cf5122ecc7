// The integration report, the system-log entries and the posting file.
#include "src/assets/integration/fa_integration_trace.h"

#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/assets/integration/fa_template_lock.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Turns the outcome of a template into report lines, system log entries and fixed-width posting
// file entries. The report reads the template row again for its texts, while the log prints what
// its caller passes. A posting file is created, written through its FILE pointer and then
// finished; fa_post_file carries the handle, the name and has_entries between those steps.
// Finishing either hands the name on for posting after the commit or deletes the file.
constexpr int fa_post_file_tries = 1000;

std::string fa_trace_message(const char* key, const std::string& a = "", const std::string& b = "") {
  return fmsg(key, a.c_str(), b.c_str(), nullptr);
}

}  // namespace

void fa_report_heading() {
  ScopedApp app("fa", "fa_integration");
  printhdx("headings", "headings", fa_trace_message("fa_integration", Getsysdate(), Getsystime()).c_str(), 0);
}

int fa_report_line(int kind, const char* template_no, int template_handle, const char* reference,
                   const char* nominal_code) {
  ScopedApp app("fa", "fa_integration");
  char ref[16];
  fill_fixed_field(ref, sizeof ref, "%-10.10s", reference ? reference : "");
  fatemp_rec row{};
  fatempa_xstruct extension{};
  std::string number = template_no, category, description, asset;
  std::string source = "pl";
  // When the row cannot be read the line is still printed: the number stays as passed in, the
  // other texts stay empty and the source stays "pl".
  if (fa_template_read_locked(template_handle, template_no, &row, UsingDA0476() ? &extension : nullptr) >= 0) {
    number = fa_template_number_text(row);
    category = field_text(row.nlcat);
    description = field_text(row.description);
    asset = field_text(row.asset_no);
    if (UsingDA0476()) source = field_text(extension.module);
  }
  // True only under DA0476, since the source is otherwise never changed from "pl". It selects both
  // the "_op" wording and the print block.
  const bool order = source == "op";
  std::string first, second;
  auto three = [&](const char* a, const char* b, const char* b_op, const char* c) {
    first = fa_trace_message(a, asset, description) + " " + fa_trace_message(order ? b_op : b, ref) + " " +
            fa_trace_message(c, number, category);
  };
  switch (kind) {
    case fa_report::created:
      three("fa_create1", "fa_create2", "fa_create2_op", "fa_create3");
      break;
    case fa_report::posted:
      first = fa_trace_message("fa_post1", nominal_code ? nominal_code : "") + " " +
              fa_trace_message("fa_post2", number, category);
      break;
    case fa_report::disposed:
      three("fa_disp1", "fa_disp2", "fa_disp2_op", "fa_disp3");
      break;
    case fa_report::adjusted:
      three("fa_adjust1", "fa_adjust2", "fa_adjust2_op", "fa_adjust3");
      break;
    case fa_report::creation_failed:
      first = fa_trace_message("fa_createrr1", number);
      second = fa_trace_message("fa_createrr2");
      break;
    case fa_report::disposal_failed:
      first = fa_trace_message("fa_disperr1", number);
      second = fa_trace_message("fa_disperr2");
      break;
    case fa_report::adjustment_failed:
      first = fa_trace_message("fa_adjusterr1", number);
      second = fa_trace_message("fa_adjusterr2");
      break;
    default:
      break;
  }
  const char* block = order ? "detail" : "fai_detail";
  if (!first.empty()) printfld(block, "printline", first.c_str(), 0);
  if (!second.empty()) printfld(block, "printline", second.c_str(), 0);
  // Releases the lock taken by the read above, so that reporting does not leave the template held.
  dbi_unlock(template_handle, 0);
  return 1;
}

void fa_log_entry(FILE* log, const char* asset_no, const char* template_key, const char* reference, char action,
                  const char* source_ledger, const fa_change_block* change) {
  ScopedApp app("fa", "fa_integration");
  useprint("sys_form", log);
  const bool order = source_ledger && std::strcmp(source_ledger, "op") == 0;
  auto line = [](const std::string& text) { printfld("details", "message", text.c_str(), 0); };
  const std::string where = fa_trace_message(order ? "log_fa2_op" : "log_fa2", reference ? reference : "");
  if (action == 'n') {
    line(fa_trace_message("log_fa1", asset_no, template_key));
    // Additions are logged under either setting, whereas disposals and adjustments get their lines
    // only under DA0476. For other cases no line is printed, but the form is still closed below.
    line(where);
  } else if (action == 'd' && UsingDA0476()) {
    line(fa_trace_message("log_dispose1", asset_no, template_key));
    line(where);
  } else if (action == 'a' && UsingDA0476()) {
    line(fa_trace_message("log_adjust1", asset_no, template_key));
    line(where);
    if (change)
      line(fmsg("log_adjust2", field_text(change->label).c_str(), field_text(change->old_value).c_str(),
                field_text(change->new_value).c_str(), nullptr));
  }
  printblk(log, 1, 0);
  endprint("sys_form");
}

bool fa_post_file_create(fa_post_file* post, const char* prefix) {
  for (int tries = 0; tries < fa_post_file_tries; ++tries) {
    char name[32];
    fill_fixed_field(name, sizeof name, "%s%d.t", prefix, uniqueno());
    // The "x" mode makes the open fail if the name exists, so checking and creating are one step.
    // With prefix "slfn" and number 42 the name is "slfn42.t".
    post->file = topen(rmc(name), "wx", 1);
    if (post->file) {
      post->name = name;
      post->has_entries = false;
      return true;
    }
    // Only a name already taken is worth another number; any other error, such as a directory that
    // cannot be written, would recur on each try.
    if (errno != EEXIST) break;
  }
  *Geterrcode() = -1;
  return false;
}

void fa_post_file_finish(fa_post_file* post) {
  // The handle is cleared below, so a second call does nothing and cannot queue or delete the file
  // again.
  if (!post->file) return;
  tclose(post->file);
  post->file = nullptr;
  // The line writer gets only the FILE pointer and cannot set has_entries. Its caller must set it
  // after writing, or the file is deleted here along with its entries.
  if (post->has_entries)
    fa_pending_posting_file(post->name.c_str());
  else
    *Geterrcode() = _unlink(rmc(post->name.c_str()));
}

int fa_post_file_header(FILE* file, const char* batch, const char* code, const char* ledger) {
  ScopedApp app("fa", "fa_integration");
  char batch_text[8];
  fill_fixed_field(batch_text, sizeof batch_text, "%-6.6s", batch);
  // The columns are fixed: 6, 10, 8, 20, four of 1 and 10, together 58 characters. The "*.*" takes
  // its width and precision from the two tens, which pads or cuts the group number to 10.
  std::fprintf(file, "%-6.6s%-10.10s%-8.8s%-20.20s%-1.1s%-1.1s%-1.1s%-1.1s%-*.*s\n", "HEADER", batch_text,
               Getsysdate(), fmsg("summ_post", nullptr), "Y", code, "Y", " ", 10, 10, NextNLGroupNo(ledger));
  return 1;
}

int fa_post_file_lines(FILE* file, int line, const char* nominal_code, const fa_invoice_view& invoice,
                       const char* first_code, const char* second_code, int sign) {
  const double amount = invoice.line_amount[line];
  // A blank currency means that the local amount serves for both columns. For a foreign line of
  // 125 worth 100 locally, sign -1 writes -125.00000 here and -100.00000 in the later amount
  // column.
  const double in_currency = blank(invoice.currency) ? amount : invoice.currency_amount[line];
  char description[48];
  fill_fixed_field(description, sizeof description, "%-40.40s", "FAI additions");
  // This call and the next two build one line, and only the third ends it. Their parts are 99, 78
  // and 70 characters wide, 247 in all, so changing one width shifts every column after it.
  std::fprintf(file, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s%1.1s%-2.2s%-2.2s%-2.2s", nominal_code,
               invoice.invoice_no.c_str(), invoice.account.c_str(), description, sign * in_currency, "", "", "N", "PI",
               first_code, second_code);
  std::fprintf(file, "%20.5f%20.5f%-8.8s%-3.3s%-2.2s%20.6f%1.1s%1.1s%-3.3s", sign * amount, 0.0,
               UsingDA0789() ? invoice.posting_date.c_str() : Getsysdate(), invoice.currency.c_str(), PLCurrType(),
               invoice.rate, "O", "*", invoice.line_code[line].c_str());
  std::fprintf(file, "%-10.10s%-10.10s%-10.10s%-20.20s%-20.20s\n", invoice.analysis[0].c_str(),
               invoice.analysis[1].c_str(), invoice.analysis[2].c_str(), "", "");
  if (UsingDA0838Or0789()) std::fprintf(file, "0838%-10.10s%-8.8s\n", "", "");
  return 1;
}
