// The ledger codes form of an order line and the project row behind it.
#include "src/orderlines/coding/line_nl_codes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/dictionary/security_tables.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/nominal/posting_code_lookup.h"
#include "src/common/browses/project_browse.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/nominal_rows.h"
#include "src/orderlines/coding/line_job_codes.h"
#include "src/orderlines/coding/line_project_rows.h"
#include "src/datafile/access/row_wait.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/orderlines/wait_sources.h"

namespace {

// Settles the ledger codes of one order line: fills the defaults, validates the sales account and,
// as the mode asks, shows one of two forms. With the project ledger installed ProjectForm runs,
// fed from and saved through ProjectRow; otherwise plain_form runs and may open the job codes form
// on top. The outcome travels through the shared last function key, which the forms leave behind,
// failures overwrite with abandon, and line_nl_codes_entry turns into its result. These tables are
// granted for the length of that call.
constexpr const char* granted_tables[] = {"pr_project", "nl_post_code", "nl_short_code", "pr_exp_rev"};

// The line's project row, held with a lock while the form is up.
struct ProjectRow {
  // Tells store what to do: own is rewritten in place, while source and none lead to a new row
  // under the order's number. failed is kept apart from none so that a read error is not mistaken
  // for a line without a project.
  enum class Found { own, source, none, failed };
  // Has to stay declared before open_failed, whose initializer looks at this handle and at the
  // error code this open left.
  PathTable table{std::string(FilePrefix(opdetpr_file)) + opdetpr_table, 2};
  // A table that failed to open is not a table without rows.
  bool open_failed = table.handle() < 0 && *Geterrcode() != dbstatus::missing;
  opdetpr_rec row{};
  Found found = Found::none;
  char own_key[121] = "";

  // Reads under the order's own number, else under the source number.
  void read(const ophead_rec* header, int line_no, const char* source_no) {
    std::snprintf(own_key, sizeof own_key, "%-10s%4d", header->order_no, line_no);
    found = open_failed ? Found::failed : Found::none;
    if (table.handle() < 0) return;
    // True also stands for a failed read, so the source row is not tried after an error on the
    // order's own row.
    if (read_under(own_key, header->order_no, Found::own)) return;
    if (!source_no || blank(source_no)) return;
    char key[121];
    std::snprintf(key, sizeof key, "%-10s%4d", source_no, line_no);
    read_under(key, header->order_no, Found::source);
  }
  // Rewritten when it was the order's own row, else written new under it.
  // False when that failed.
  bool store(const char* project, const char* revenue) {
    // With no table open, a missing table counts as stored because there is nowhere to keep a
    // project; any other open error counts as a failure.
    if (table.handle() < 0) return !open_failed;
    // The key is set to the order's own even when the row was read under the source number, so the
    // source row stays as it is and its other fields are carried into the new row.
    std::snprintf(row.line_key, sizeof row.line_key, "%.14s", own_key);
    std::snprintf(row.project_code, sizeof row.project_code, "%-20.20s", project);
    std::snprintf(row.cost_code, sizeof row.cost_code, "%-20.20s", revenue);
    if (found == Found::own) return ARewrite(table.handle(), &row, sizeof row, 0) >= 0;
    return AWrite(table.handle(), &row, sizeof row, 0) >= 0;
  }
  void unlock() {
    if (table.handle() >= 0) dbi_unlock(table.handle(), 0);
  }

 private:
  // True when the read answered: the row (found becomes `as`) or a failure
  // (found becomes failed); false when no row has the key. A row another
  // user holds is waited on; a wait that gives up is a failure.
  bool read_under(const char* key, const char* order_no, Found as) {
    const int status = read_while_held({"nl_ext_rec_locked", order_no, std::string("project row ") + key, true}, [&] {
      // The key is copied afresh inside the retried step, so each attempt starts from the full key
      // whatever the read does to its buffer.
      char wanted[121];
      std::snprintf(wanted, sizeof wanted, "%s", key);
      return ARead(table.handle(), readmode::exact, wanted, 1, lockflag::lock, &row, sizeof row);
    });
    if (status == dbstatus::missing) return false;
    // Covers a real error as well as a wait that was given up; neither may pass for a missing row.
    found = status >= 0 ? as : Found::failed;
    return true;
  }
};

// The nominal posting-code look-up on the sales account.
void sales_account_lookup(char* account, nl_coding* coding) {
  nlmast_rec master{};
  std::snprintf(master.code, sizeof master.code, "%-16.16s", account);
  posting_code_browse_typed(coding->master_handle, &master, coding->code_structure, 0, "", "", "", "");
  // The account needs 17 bytes: it is written back padded to 16 characters, and left alone unless
  // the look-up ended with F9.
  if (*Getgotkey() == fkey::accept) std::snprintf(account, 17, "%-16.16s", master.code);
}

bool sales_account_valid(opdet_rec* line, nl_coding* coding, const char* project) {
  nlmast_rec master{};
  // The line's own field is handed over, not a copy, so any change the validation makes to the
  // code lands in the line. A result of 0 means valid.
  return nl_validate_code(line->nl_sales_ac, &master, coding, project) == 0;
}

// The form over sales account, project, revenue code and discount account. The two accounts are
// edited directly in the line, while project and revenue live in the form's own buffers until the
// caller has seen F9 and passes them to ProjectRow::store.
struct ProjectForm {
  opdet_rec* line;
  nl_coding* coding;
  int nl_on;
  const char* posting_date;
  int project_editable;
  char project[21] = "";
  char revenue[21] = "";

  // The posting checked as F9 asks; true when it may be stored.
  bool accepted() {
    // With the UsingDA0558 switch on, a project without a revenue code passes without the posting
    // check; with it off, either of the two being filled calls for the check.
    const bool check = UsingDA0558() ? !blank(revenue) : (!blank(project) || !blank(revenue));
    if (check) {
      const std::string sales_period = std::string(syskey("SLYEAR", syskey_quiet, nullptr, nullptr)) +
                                       syskey("SLPERIOD", syskey_quiet, nullptr, nullptr);
      // The posting is tested in the later of the project period and the sales ledger period, the
      // latter built as year followed by period.
      const std::string period = later_period(syskey("PRPERIOD", syskey_quiet, nullptr, nullptr), sales_period.c_str());
      char nominal[17];
      std::snprintf(nominal, sizeof nominal, "%.16s", line->nl_sales_ac);
      // Zero and negative results both refuse, which keeps the form up.
      if (project_posting_check(project, revenue, nominal, 0, 1, period.c_str(), posting_date) <= 0) return false;
    }
    // The account is validated even when both project fields are blank, but not while the nominal
    // ledger is off.
    return !nl_on || sales_account_valid(line, coding, project);
  }

  void run() {
    constexpr const char* form = "nl_code_form_pr";
    openform(form);
    useform(form);
    putfield(form, "sales_acc_msg", fmsg("sales_acc_msg", 0), "disc_acc_msg", fmsg("disc_acc_msg", 0), 0);
    fkeys(fmsg("list_1289_pr_codes", 0), 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 1, "sales_acc", 0, line->nl_sales_ac, "S16", 0, 0);
    // Only -1 makes the project an input field; otherwise it is bound for display, and F2 on it
    // answers that there is no look-up.
    AccessScreen(project_editable == -1 ? bindkind::input : bindkind::display, nullptr, nullptr, 2, "proj_code", 0,
                 project, project_editable == -1 ? "S20" : "-S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 3, "reven_code", 0, revenue, "S20", 0, 0);
    AccessScreen(bindkind::input, nullptr, nullptr, 4, "discount_acc", 0, line->nl_disc_ac, "S16", 0, 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, fkey::lookup, 1, fkey::f8, 1, 0);
    int start = 1, first = 1, key = 0;
    while (key != fkey::abandon && key != fkey::accept) {
      newput(4);
      WRecordSourceLocation("NEWGET", wait_source::ledger_codes, 1);
      newget(4, start, first);
      key = *Getfnkey();
      const int field = *Getfieldnum();
      start = field > 0 ? field : 1, first = 1;
      if (key == fkey::lookup) {
        if (field == 1) {
          sales_account_lookup(line->nl_sales_ac, coding);
        } else if (field == 2 && project_editable == -1) {
          char filter[43] = "";
          // The filter stays empty unless both the switch and the project ledger are on.
          if (UsingDA0588() && SysKeyYes("PR_INSTAL", "10")) std::snprintf(filter, sizeof filter, "OoPp");
          project_browse(project, filter);
        } else if (field == 3) {
          revenue_code_lookup(revenue);
        } else {
          fpopmsg("no_browse_available", 0);
        }
        key = 0;
      } else if (key == fkey::f8) {
        char nominal[17];
        std::snprintf(nominal, sizeof nominal, "%.16s", line->nl_sales_ac);
        // F8 is a trial run: the result is dropped and the form stays up. It tests the project
        // period alone, so F9, which uses the later of two periods, can still come to another
        // answer.
        project_posting_check(project, revenue, nominal, 0, 1, syskey("PRPERIOD", syskey_quiet, nullptr, nullptr),
                              posting_date);
        key = 0;
      } else if (key == fkey::accept && !accepted()) {
        key = 0;
      }
    }
    setkeys(0);
    fkeys(0);
    closform(form);
  }
};

void plain_form(opdet_rec* line, nl_coding* coding, int nl_on, int cos_on, int service_cos_on, int jc_on,
                int jcmast, int jcexps) {
  constexpr const char* form = "nl_code_form";
  const char type = line->line_type[0];
  // Stock and cost accounts go with types P, B and b whenever cost-of-sales coding is on, and with
  // S when service costing is on too. An S line without service costing gets two fields, a P line
  // four.
  const bool costed = cos_on && (type == 'P' || type == 'B' || type == 'b' || (type == 'S' && service_cos_on));
  // Three editable job rows need a costed line as well as the "OPJCACCESS" key; otherwise the job
  // codes form opens one.
  const bool three_rows = costed && SysKeyYes("OPJCACCESS", "10");
  openform(form);
  useform(form);
  putfield(form, "sales_acc_msg", fmsg("sales_acc_msg", 0), "disc_acc_msg", fmsg("disc_acc_msg", 0), "key_msg_1",
           fmsg("nljckey_1", 0), "key_msg_2", fmsg("nljckey_2", 0), 0);
  if (costed) putfield(form, "st_acc_msg", fmsg("st_acc_msg", 0), "cst_acc_msg", fmsg("cst_acc_msg", 0), 0);
  int fields = 0;
  AccessScreen(bindkind::input, nullptr, nullptr, ++fields, "sales_acc", 0, line->nl_sales_ac, "S16", 0, 0);
  AccessScreen(bindkind::display, nullptr, nullptr, ++fields, "discount_acc", 0, line->nl_disc_ac, "-S16", 0, 0);
  if (costed) {
    AccessScreen(bindkind::display, nullptr, nullptr, ++fields, "stock_acc", 0, line->nl_stock_ac, "-S16", 0, 0);
    AccessScreen(bindkind::display, nullptr, nullptr, ++fields, "cost_acc", 0, line->nl_cost_ac, "-S16", 0, 0);
  }
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    newput(fields);
    WRecordSourceLocation("NEWGET", wait_source::ledger_codes, 1);
    newget(fields, 1, 1);
    key = *Getfnkey();
    if (key == fkey::lookup) {
      if (nl_on)
        sales_account_lookup(line->nl_sales_ac, coding);
      else
        fpopmsg("no_browse_avail", 0);
    }
    // Runs after every key but abandon, so an account just picked with F2 is checked at once, and
    // a bad one blocks F9 before the job codes form can open.
    if (key != fkey::abandon && nl_on && !sales_account_valid(line, coding, nullptr)) key = 0;
    // Abandoning the job codes returns to this form instead of leaving it. When they are accepted,
    // that form too ended on F9, so the last function key still reads F9 for line_nl_codes_entry.
    if (key == fkey::accept && jc_on && line_job_codes_entry(line, jcmast, jcexps, three_rows ? -1 : 0) != -1)
      key = 0;
    if (key != fkey::abandon && key != fkey::accept) key = 0;
  }
  setkeys(0);
  closform(form);
}

}  // namespace

int line_nl_codes_entry(int sysdir, int opcos, int nl_on, int cos_on, int mode, const char* sales_default,
                        const char* goods_default, const char* cost_default, const char* stock_default,
                        int keep_codes, opdet_rec* line, const char* customer_category, nl_coding* coding,
                        int service_cos_on, int jc_on, int jcmast, int jcexps, const ophead_rec* header,
                        int line_no, const char* source_no, const char* posting_date, int project_editable,
                        const char* default_project) {
  // With keep_codes set, the accounts already in the line are taken as they stand and the defaults
  // are ignored.
  if (!keep_codes)
    line_nominal_codes(line, cos_on, service_cos_on, goods_default, stock_default, cost_default, sales_default,
                       sysdir, opcos, customer_category);
  // There is no return between here and the matching removal near the end, so the grants do not
  // outlast the call; an early exit added in between would have to take them back.
  for (const char* table : granted_tables) AddSecTables(table, 85, -1, 0);
  const bool projects = SysKeyYes("PR_INSTAL", "10") != 0;
  ProjectRow project_row;
  // A project row that cannot be read is not taken for none: the line's
  // codes are not taken without it.
  const auto unreadable = [&] {
    fpopmsg("project_row_unreadable", header->order_no, dbi_error_text(), 0);
    *Getfnkey() = fkey::abandon;
  };
  bool show = mode == nl_codes_mode::screen;
  bool failed = false;
  if (mode == nl_codes_mode::screen_when_invalid) {
    char project[21] = "";
    if (projects) {
      // The project is needed before any form is shown because the account is validated together
      // with it; without a row an empty project is passed.
      project_row.read(header, line_no, source_no);
      failed = project_row.found == ProjectRow::Found::failed;
      if (project_row.found == ProjectRow::Found::own || project_row.found == ProjectRow::Found::source)
        std::snprintf(project, sizeof project, "%.20s", project_row.row.project_code);
    }
    // show is still false here, so after a failed read no form appears and the call ends as
    // abandoned.
    if (failed) {
      unreadable();
    } else if (nl_on && !sales_account_valid(line, coding, project)) {
      fpopmsg("invalid_acc_code", 0);
      show = true;
    }
  }
  if (show && projects) {
    ProjectForm form{line, coding, nl_on, posting_date, project_editable};
    // In the screen_when_invalid mode the check above has already read the row and may hold its
    // lock; that is let go before the row is read again and locked for the form.
    project_row.unlock();
    project_row.read(header, line_no, source_no);
    if (project_row.found == ProjectRow::Found::failed) {
      unreadable();
    } else if (project_row.found == ProjectRow::Found::none) {
      std::snprintf(form.project, sizeof form.project, "%.20s", default_project ? default_project : "");
      // Has to come before service_revenue_code, which gives the code for the product named here.
      service_revenue_default(line->product);
      std::snprintf(form.revenue, sizeof form.revenue, "%.20s", service_revenue_code());
    } else {
      // A row found under the source number fills the form just like the order's own; the
      // difference shows when it is stored. The row keeps the revenue code in cost_code.
      std::snprintf(form.project, sizeof form.project, "%.20s", project_row.row.project_code);
      std::snprintf(form.revenue, sizeof form.revenue, "%.20s", project_row.row.cost_code);
    }
    if (project_row.found != ProjectRow::Found::failed) {
      form.run();
      // The row is written after F9 alone. If that fails the key is turned into abandon, so the
      // caller gets -2.
      if (*Getfnkey() == fkey::accept && !project_row.store(form.project, form.revenue)) {
        fpopmsg("project_row_not_written", header->order_no, dbi_error_text(), 0);
        *Getfnkey() = fkey::abandon;  // the codes are not taken without their project row
      }
    }
  } else if (show) {
    plain_form(line, coding, nl_on, cos_on, service_cos_on, jc_on, jcmast, jcexps);
  }
  for (const char* table : granted_tables) DeleteSecTables(table);
  // Comes after the store, so the row stays locked from the read until it has been written.
  project_row.unlock();
  // Where no form was shown and nothing failed, this function has set no key itself, so the answer
  // follows the last function key as it then stands.
  return *Getfnkey() == fkey::accept ? 1 : -2;
}
