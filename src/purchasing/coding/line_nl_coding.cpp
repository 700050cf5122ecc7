// The nominal coding screen of a purchase line.
#include "src/purchasing/coding/line_nl_coding.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/job_browse.h"
#include "src/common/browses/project_browse.h"
#include "src/common/exprev_codes.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/coding/code_picks.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_row_arithmetic.h"
#include "src/purchasing/coding/coding_row_checks.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/coding_rows_store.h"
#include "src/purchasing/coding/document_vat_code.h"
#include "src/purchasing/coding/line_code_spread.h"
#include "src/purchasing/coding/vat_windows.h"
#include "src/tax/registers/vat_document.h"

namespace {

constexpr const char* line_nl_coding_no_memory = "Memory allocation failed";

bool line_nl_coding_empty(const char* text) { return !text || text[0] == '\0'; }

// The format must take a precision and then a double, as "%.*f" does; with 2 decimals 12.5 becomes
// "12.50".
std::string amount_text(const char* format, int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, decimals, value);
  return text;
}

// The screen's arguments as the caller gave them.
struct CodingCall {
  const char* product;
  const char* reference;
  // A null here together with a null segment_text makes the screen an enquiry.
  const char* analysis;
  const char* segment_text;
  double line_value;
  int decimals;
  char type;
  const char* category;
  double icms_amount;
  const char* posting_date;
  // The caller's buffer. With DA0370 and DA0361 it must hold at least 4 bytes, as a blank code is
  // filled in place.
  char* vat_code;
  // May be null; the change is then not reported.
  double* nonrec_change_out;
  const char* default_exprev;
  char line_kind;
};

// Edits the line's codings as a linked list of rows, of which one page is bound to the form. Each
// round of edit_loop fills the page with blank rows, binds it, reads a key and acts on it. Nothing
// is stored before F9: accepted checks the page and the total and then saves the whole list, so
// abandoning just drops the rows.
class CodingScreen {
 public:
  // Giving either analysis or segment_text is enough to make the screen editable.
  explicit CodingScreen(const CodingCall& call)
      : call_(call),
        form_(po_nl_context_of_run().projects ? "main_pa" : "main"),
        prefix_(po_coding::line_prefix(call.reference, call.type)),
        enquiry_(!call.analysis && !call.segment_text),
        vat_windows_(UsingDA0370And0361() != 0),
        vat_in_values_(UsingDA0940() != 0) {}

  // Blanks a VAT code that the screen filled in itself, so the caller gets its blank code back
  // however the screen ends.
  ~CodingScreen() {
    po_nl_rows_free(head_);
    if (vat_defaulted_) call_.vat_code[0] = '\0';
  }
  // The object owns the row list; a copy would free the same rows twice.
  CodingScreen(const CodingScreen&) = delete;
  CodingScreen& operator=(const CodingScreen&) = delete;

  int run() {
    openform(form_);
    // Must come first: it sets the page size and the columns that the rest works with. A form that
    // fails it is closed again with result 0, the same as abandoning.
    const bool usable = check_form();
    int result = 0;
    if (usable) {
      show_fixed_fields();
      default_vat_code();
      // The stored non-recoverable VAT, taken before any editing as the base for the change
      // reported to the caller.
      if (vat_windows_) stored_nonrec_ = po_nl_nonrec_total(prefix_.c_str());
      head_ = page_start_ = po_nl_rows_load(call_.reference, call_.type, call_.category, call_.analysis,
                                            call_.segment_text, call_.line_value);
      result = edit_loop();
    }
    setkeys(0);
    fkeys(0);
    closform(form_);
    return result;
  }

 private:
  // Page size and redisplay flag are kept in the run's shared record, not in this object, so
  // rows() and fields() hold good once check_form has filled it.
  po_nl_screen& screen() { return po_nl_screen_of_run(); }
  int rows() { return screen().rows_per_page; }
  int fields() { return screen().fields_per_row; }

  // The form's arrays of a page of rows: accounts and values, and the code
  // columns of projects or jobs (both or neither) ending with them.
  bool check_form() {
    int value_low = 0, value_high = 0, account_low = 0, account_high = 0;
    // Both arrays must start at 1 and have the same length, because bind_page binds row n of each
    // to the same coding.
    if (!arraylim(form_, "values", &value_low, &value_high) ||
        !arraylim(form_, "accounts", &account_low, &account_high) || value_low != 1 || account_low != 1 ||
        value_high != account_high || value_high < 1) {
      fpopmsg("inval_screen1", 0);
      return false;
    }
    const po_nl_context& context = po_nl_context_of_run();
    const char* first = context.projects ? "pa_proj_code" : "job_code";
    const char* second = context.projects ? "pa_exprev_code" : "exp_code";
    int first_low = 0, first_high = 0, second_low = 0, second_high = 0;
    // Both arrays are looked up before the test, so that a form with just one of the pair is
    // refused.
    const bool has_first = arraylim(form_, first, &first_low, &first_high) != 0;
    const bool has_second = arraylim(form_, second, &second_low, &second_high) != 0;
    int fields = 2;
    if (has_first || has_second) {
      if (!has_first || !has_second || first_low != 1 || second_low != 1 || first_high != value_high ||
          second_high != value_high) {
        fpopmsg("inval_screen2", 0);
        return false;
      }
      const bool coded = context.projects || context.job_costing;
      if (coded) first_column_ = first, second_column_ = second;
      vat_columns_ = vat_in_values_;
      // Two fields for account and value, two for projects or jobs, two for VAT: with projects and
      // DA0940 a row has 6. The count must match what bind_page binds, as row and column are
      // worked out from the field number. VAT columns are taken up just on forms that have the
      // code columns.
      fields += (coded ? 2 : 0) + (vat_columns_ ? 2 : 0);
    }
    screen() = po_nl_screen{value_high, fields, call_.decimals, 0};
    return true;
  }

  void show_fixed_fields() {
    const std::string by_value = fmsg("by_value", 0);
    const std::string value = amount_text("%.*f", call_.decimals, call_.line_value);
    putfield(form_, "product", call_.product ? call_.product : "", "calc_type", by_value.c_str(), "nlcat",
             call_.category ? call_.category : "", "line_value", value.c_str(), 0);
    if (po_nl_context_of_run().job_costing) {
      const std::string job = fmsg("job_code_title", 0);
      const std::string expense = fmsg("exp_code_title", 0);
      putfield(form_, "job_code_title", job.c_str(), "exp_code_title", expense.c_str(), 0);
    }
    if (LegalPaperMode()) {
      const std::string icms =
          std::string(fmsg("icms_msg", 0)) + " " + amount_text("%-20.*f", call_.decimals, call_.icms_amount);
      putfield(form_, "icms_amount", icms.c_str(), 0);
    }
  }

  // A blank VAT code takes, for the screen's life, the invoice line's code
  // or the purchasing default.
  void default_vat_code() {
    // A code given by the caller is left as it is.
    if (!vat_windows_ || !line_nl_coding_empty(call_.vat_code)) return;
    std::string code;
    if (call_.type == 'I')
      code = po_invoice_line_vat_code(call_.reference);
    else if (SysKeyExists("POVATCODE"))
      code = std::string(SysKeyValue("POVATCODE", "10")).substr(0, 3);
    // Cut to 3 characters and the terminator; it stays blank when neither source has a code.
    std::snprintf(call_.vat_code, 4, "%s", code.c_str());
    vat_defaulted_ = true;
  }

  // Legend and allowed_keys follow the same conditions; a key added to one belongs in the other
  // and in edit_loop.
  void show_legend() {
    const char* vat_glcodes = vat_windows_ ? "F11VatGLCodes" : "";
    const char* nonrec = vat_windows_ ? "F12NonRecVat" : "";
    const char* show_vat = vat_in_values_ ? "F13_show_vat" : "";
    if (enquiry_) {
      const std::string first = join_msgs("9", vat_glcodes, nonrec, show_vat);
      const std::string second = join_msgs("3", "6", "7");
      fkeys(first.c_str(), second.c_str(), 0);
      return;
    }
    const std::string first = join_msgs("1", po_nl_context_of_run().nominal ? "2" : "", "F4Insert", "5");
    const std::string second = join_msgs("3", "6", "7", "9");
    const std::string third = join_msgs("F8Toggle", vat_glcodes, nonrec, show_vat);
    fkeys(first.c_str(), second.c_str(), third.c_str(), 0);
  }

  std::vector<int> allowed_keys() {
    std::vector<int> keys;
    // F4, F5 and F8 are left out here, and edit_loop does not test for an enquiry on them: this
    // list is what keeps an enquiry from changing rows.
    if (enquiry_) {
      keys = {fkey::f3, fkey::f6, fkey::f7, fkey::accept};
    } else {
      keys = {fkey::abandon, fkey::f3, fkey::f4, fkey::f5, fkey::f6, fkey::f7, fkey::f8, fkey::accept};
      if (po_nl_context_of_run().nominal) keys.push_back(fkey::lookup);
    }
    if (vat_windows_) keys.insert(keys.end(), {fkey::f11, fkey::f12});
    if (vat_in_values_) keys.push_back(fkey::f13);
    return keys;
  }

  // The page holds rows-per-page nodes, blank ones added at the end.
  void extend_page() {
    // With 10 rows to a page and 3 codings from the page start, 7 blank rows are added. bind_page,
    // read_back and show_vat_in_values step through a full page without testing for the end of the
    // list, so this must run again after rows were removed.
    po_nl_row* node = page_start_;
    for (int row = 1; row < rows(); ++row) node = node->next ? node->next : po_nl_row_append(node, line_nl_coding_no_memory);
  }

  // Stops at the last row when the list is shorter than asked for, so it does not return null.
  po_nl_row* row_node(int row) {
    po_nl_row* node = page_start_;
    for (int n = 1; n < row && node->next; ++n) node = node->next;
    return node;
  }

  // The buffer is used when read_key does the input, after this call has returned, so it must stay
  // in place until then: a field of a row, or an element of value_texts_.
  void bind(int field, const char* name, int row, char* buffer, const std::string& format) {
    AccessScreen(enquiry_ ? bindkind::display : bindkind::input, nullptr, nullptr, field, name, row, buffer,
                 format.c_str(), 0, 0);
  }

  // Binds the page's rows to the form; an enquiry shows no value that is
  // not positive.
  void bind_page() {
    useform(form_);
    const bool projects = po_nl_context_of_run().projects != 0;
    // Values are edited as text of at most 31 characters. The vector gets its full size before the
    // first bind, since growing it later would move the bound buffers.
    value_texts_.assign(std::size_t(rows()), std::string(32, '\0'));
    const std::string value_format = "N20." + std::to_string(call_.decimals);
    po_nl_row* node = page_start_;
    for (int row = 1; row <= rows(); ++row, node = node->next) {
      std::string& value = value_texts_[std::size_t(row - 1)];
      if (!enquiry_ || node->value > 0) std::snprintf(value.data(), value.size(), "%.*f", call_.decimals, node->value);
      // Fields are numbered through the page: with 4 to a row, row 3 starts after field 8, so its
      // account is field 9 and its value field 10.
      int field = (row - 1) * fields();
      bind(++field, "accounts", row, node->nominal_code, "S16");
      bind(++field, "values", row, value.data(), value_format);
      if (first_column_) {
        bind(++field, first_column_, row, projects ? node->project : node->job_code, projects ? "S20" : "S10");
        bind(++field, second_column_, row, projects ? node->exprev : node->job_expense, projects ? "S20" : "S10");
      }
      if (vat_columns_) {
        bind(++field, "vat_code", row, node->vat_code, "S3");
        bind(++field, "vat_inc", row, node->vat_inclusive, "S1");
      }
    }
  }

  // The entered values back into the rows; a project row without an
  // expense/revenue code takes the default one.
  void read_back() {
    const bool default_exprev = UsingDA0588() && !line_nl_coding_empty(call_.default_exprev);
    po_nl_row* node = page_start_;
    for (int row = 1; row <= rows(); ++row, node = node->next) {
      // The other columns are bound to the rows themselves; just the values need converting. Text
      // that is not a number, or is blank, becomes 0.
      node->value = std::atof(value_texts_[std::size_t(row - 1)].c_str());
      if (default_exprev && !line_nl_coding_empty(node->project) && line_nl_coding_empty(node->exprev))
        std::snprintf(node->exprev, sizeof node->exprev, "%s", call_.default_exprev);
    }
  }

  // The page checked; false, the cursor on the refused field, when it
  // fails, or when a posting code was spread so that the page shows again.
  bool page_clean() {
    // Returns 0 for a page in order, else the number of the refused field, counted as in
    // bind_page.
    const int field = po_nl_page_check(page_start_, head_, call_.analysis, call_.segment_text, call_.posting_date,
                                       call_.line_kind, call_.line_value);
    if (field) {
      start_ = field;
      return false;
    }
    // The key pressed is not carried out, so the user sees the changed rows first. The flag is
    // cleared here, or the page could never be left.
    if (screen().redisplay) {
      screen().redisplay = 0;
      return false;
    }
    return true;
  }

  void set_nonrec_change() {
    // A sum of 12.50 now against 10.00 on file reports 2.50; a negative result means that less is
    // non-recoverable than before.
    if (call_.nonrec_change_out) *call_.nonrec_change_out = po_nl_rows_nonrec_sum(head_) - stored_nonrec_;
  }

  void share_nonrec() {
    po_nl_rows_nonrec(calc_type_, call_.line_value, call_.vat_code, page_start_, rows(), call_.decimals, call_.type);
  }

  // The key that ended the input; the cursor's field in field.
  int read_key(int* field) {
    show_legend();
    const std::vector<int> keys = allowed_keys();
    // An enquiry has no input: the page is shown, a key is awaited, and the cursor counts as being
    // on field 1.
    if (enquiry_) {
      newput(rows() * fields());
      allowkey_list(keys);
      *field = 1;
      return getkey(1);
    }
    std::vector<int> pairs;
    // The key list is made of pairs of a key and 1, closed by a single 0.
    for (int key : keys) pairs.insert(pairs.end(), {key, 1});
    pairs.push_back(0);
    setkeys_list(pairs);
    newput(rows() * fields());
    newget(rows() * fields(), start_, 1);
    *field = *Getfieldnum() > 0 ? *Getfieldnum() : start_;
    // Runs for whichever key ended the input, so the checks and actions that follow work on the
    // values as entered.
    read_back();
    return *Getfnkey();
  }

  int edit_loop() {
    for (;;) {
      // Filled and bound anew each round, as the last key may have moved the page, changed the
      // list or converted the values.
      extend_page();
      bind_page();
      int field = 1;
      const int key = read_key(&field);
      start_ = field;
      // With 4 fields to a row, field 7 gives (7 - 1) / 4 + 1 = row 2.
      const int row = (field - 1) / fields() + 1;
      switch (key) {
        case fkey::abandon:
          return 0;
        case fkey::lookup:
          look_up(field, row);
          break;
        case fkey::f3:
          if (page_start_ == head_)
            fpopmsg("first_page", 0);
          else if (page_clean())
            page_start_ = head_, start_ = 1;
          break;
        case fkey::f4:
          if (page_clean()) insert_row(row);
          break;
        case fkey::f5:
          // Unlike inserting or paging, this does not check the page first, so a row that fails
          // the check can still be removed.
          remove_row(row);
          break;
        case fkey::f6:
          next_page();
          break;
        case fkey::f7:
          if (page_clean()) {
            // Goes back a page of rows or as far as the first one: from the 7th row with 10 to a
            // page it stops at row 1, and the pages then overlap.
            for (int n = 0; n < rows() && page_start_->previous; ++n) page_start_ = page_start_->previous;
            start_ = 1;
          }
          break;
        case fkey::f8:
          toggle();
          break;
        case fkey::accept:
          if (accepted()) return -1;
          break;
        case fkey::f11:
          // An enquiry hands over no row, so the window gets none to change.
          po_vat_glcodes_window(call_.vat_code, enquiry_ ? nullptr : row_node(row), call_.decimals, prefix_.c_str(),
                                enquiry_ ? 1 : 2);
          break;
        case fkey::f12:
          nonrec_window();
          break;
        case fkey::f13:
          show_vat_in_values();
          break;
        default:
          bell();
      }
    }
  }

  void look_up(int field, int row) {
    const po_nl_context& context = po_nl_context_of_run();
    // The counterpart of the row number: field 7 with 4 to a row is column 3, the project or job
    // code.
    const int column = (field - 1) % fields() + 1;
    po_nl_row* node = row_node(row);
    if (column == 1) {
      po_nl_rows_pick(page_start_, row);
    } else if (column == 3 && first_column_) {
      if (context.projects)
        project_browse(node->project, "");
      else
        job_browse(context.jcmast_handle, node->job_code);
    } else if (column == 4 && second_column_) {
      if (context.projects) {
        // Both filters must be set before the browse opens.
        exprev_type_filter(1, 'B');
        exprev_level_filter(1, 2);
        exprev_browse(node->exprev);
      } else {
        job_exprev_browse(context.jcexps_handle, node->job_expense, "E");
      }
    } else {
      fpopmsg("no_browse_avail", 0);
    }
  }

  // A blank row before the row under the cursor.
  void insert_row(int row) {
    po_nl_row* node = row_node(row);
    po_nl_row* blank_row = po_nl_row_insert_before(node, line_nl_coding_no_memory);
    // When the cursor is on the first row, the blank one becomes the head; otherwise it would be
    // missed when the list is saved or freed. Moving the page start likewise keeps it in view.
    if (node == head_) head_ = blank_row;
    if (node == page_start_) page_start_ = blank_row;
  }

  void remove_row(int row) {
    po_nl_row* node = row_node(row);
    // Fetched, and the pointers moved on, before the row is removed and can no longer be used.
    po_nl_row* next = node->next;
    if (node == head_) head_ = next;
    // When the page's first row is also the last of the list, the page starts at the row before
    // it.
    if (node == page_start_) page_start_ = next ? next : node->previous;
    po_nl_row_remove(node);
    // Removing the only row leaves both pointers null; a blank row replaces it, so the list is
    // never empty while editing.
    if (!head_) head_ = page_start_ = po_nl_row_append(nullptr, line_nl_coding_no_memory);
  }

  void next_page() {
    if (!page_clean()) return;
    po_nl_row* last = row_node(rows());
    // A page whose last row has no code is not left, so paging on does not leave that row blank in
    // the middle of the list.
    if (line_nl_coding_empty(last->nominal_code)) {
      fpopmsg("finish_page", 0);
      return;
    }
    page_start_ = last->next ? last->next : po_nl_row_append(last, line_nl_coding_no_memory);
    start_ = 1;
  }

  void toggle() {
    // Switched first, because the conversion is given the type to convert to. It covers the whole
    // list, not just the page shown.
    calc_type_ = calc_type_ == po_nl_by_value ? po_nl_by_percent : po_nl_by_value;
    putfield(form_, "calc_type", fmsg(calc_type_ == po_nl_by_value ? "by_value" : "by_percent", 0), 0);
    po_nl_rows_convert(head_, calc_type_, call_.line_value);
  }

  // F9: true when the rows are accepted (and, editing, stored).
  bool accepted() {
    if (!page_clean()) return false;
    if (enquiry_) return true;
    // The non-recoverable VAT is shared out before the total check and the save, so the change
    // reported and the rows stored come from the same shares.
    if (vat_windows_) {
      share_nonrec();
      set_nonrec_change();
    }
    // A non-null result is the row to show: the page is moved to start there.
    if (po_nl_row* wrong = po_nl_rows_total_check(head_, call_.line_value, calc_type_)) {
      page_start_ = wrong;
      start_ = 1;
      return false;
    }
    // The save is not told the calculation type, so percentages must be turned back into amounts
    // first. If the save then fails, the screen goes on by value.
    if (calc_type_ == po_nl_by_percent) toggle();
    if (po_nl_rows_save(head_, call_.reference, call_.type, call_.line_value, call_.vat_code, call_.decimals))
      return true;
    fpopmsg("coding_not_saved", 0);
    return false;
  }

  void nonrec_window() {
    // The window opens just for rows that pass the page check and the total check. An enquiry
    // shows the shares as loaded and leaves the caller's change alone.
    if (!page_clean() || po_nl_rows_total_check(head_, call_.line_value, calc_type_)) return;
    if (!enquiry_) share_nonrec();
    po_nonrec_apportion_window(page_start_, prefix_.c_str(), call_.decimals);
    if (!enquiry_) set_nonrec_change();
  }

  // Each positive value shows the VAT it holds until the next key.
  void show_vat_in_values() {
    // Changes the display alone: rows and bound texts keep their values, and the next bind shows
    // them again. Rows at zero or below are passed over.
    po_nl_row* node = page_start_;
    for (int row = 1; row <= rows(); ++row, node = node->next)
      if (node->value > 0)
        putarray(form_, "values", row,
                 amount_text("%.*f", call_.decimals, vat_in_gross(node->value, node->vat_code)).c_str(), 0);
    allowkey(0);
    getkey(1);
  }

  // A copy of the arguments, but its pointers still lead to the caller's data, which must outlast
  // the screen.
  CodingCall call_;
  const char* form_;
  std::string prefix_;
  bool enquiry_;
  bool vat_windows_;
  bool vat_in_values_;
  const char* first_column_ = nullptr;   // project or job column
  const char* second_column_ = nullptr;  // expense/revenue or job expense column
  bool vat_columns_ = false;
  bool vat_defaulted_ = false;
  double stored_nonrec_ = 0;
  // The whole list, owned by this object; page_start_ points to a row within it, and both must be
  // mended when a row at either place is inserted or removed.
  po_nl_row* head_ = nullptr;
  po_nl_row* page_start_ = nullptr;
  int calc_type_ = po_nl_by_value;
  // The field the cursor starts on, counted from 1 within the page; set to the refused field when
  // a check fails.
  int start_ = 1;
  std::vector<std::string> value_texts_;
};

}  // namespace

int po_line_nl_coding(const char* product, const char* reference, const char* analysis, const char* segment_text,
                      double line_value, int decimals, char type, const char* category, double icms_amount,
                      const char* posting_date, char* vat_code, double* nonrec_change_out, const char* default_exprev,
                      char line_kind) {
  const ScopedApp app("po", "line_nl_code");
  // The line value is rounded here once, so the rows are compared with the amount as shown: 10.456
  // with 2 decimals becomes 10.46.
  const CodingCall call{product,
                        reference,
                        analysis,
                        segment_text,
                        vemoround(line_value, decimals, 0),
                        decimals,
                        type,
                        category,
                        icms_amount,
                        posting_date,
                        vat_code,
                        nonrec_change_out,
                        default_exprev,
                        line_kind};
  int result = 0;
  {
    // The block ends the screen's life before the key state is cleared below, so the rows are
    // freed and a defaulted VAT code is blank again on return.
    CodingScreen screen(call);
    result = screen.run();
  }
  *Getfnkey() = 0;
  *Getgotkey() = 0;
  return result;
}
