// The fixed-asset side of invoice lines.
#include "src/assets/fixed_assets/fa_invoice_lines.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// Whether the code fits the additions mask of the category, or of its
// two-character parent when it does not; the mask last read into mask.
bool fa_line_code_fits(const char* directory, const char* category, const std::string& code, std::string* mask) {
  int handle = -1;
  const std::string path = std::string(directory) + "fanlcat.m";
  // A table that cannot be opened counts as a misfit, and mask stays as the caller passed it.
  if (AOpen(path.c_str(), nullptr, 0, &handle, 1, 0) < 0 || handle < 0) return false;
  bool fits = false;
  fanlcat_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", category);
  // The parent is tried only after a category that is on file fails to match; a category not on
  // file is a misfit at once.
  bool found = ARead(handle, 1, key, 1, 0, &row, sizeof row) >= 0;
  if (found) {
    *mask = trimmed_right(fit_text(row.additions_mask, 17));
    fits = fa_mask_match(code.c_str(), mask->c_str()) == 0;
    if (!fits) {
      // Keeps two characters and pads to the key width of four, so "ABCD" is looked up as "AB" and
      // two blanks.
      std::snprintf(key, sizeof key, "%-4.2s", category);
      row = fanlcat_rec{};
      found = ARead(handle, 1, key, 1, 0, &row, sizeof row) >= 0;
      if (found) {
        *mask = trimmed_right(fit_text(row.additions_mask, 17));
        fits = fa_mask_match(code.c_str(), mask->c_str()) == 0;
      }
    }
  }
  dbi_close(handle, 0);
  return fits;
}

// Waits on the two texts with F1 and F9 allowed; the key pressed.
int fa_line_ask(const std::string& message, const char* legend_key) {
  const std::string legend = fmsg(legend_key, 0);
  // The keys are allowed before poplist starts to wait, since the answer is compared with them.
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(message.c_str(), legend.c_str(), nullptr);
}

template <std::size_t Lines>
void fa_tempno_show(const char* form, const char (&numbers)[Lines][10]) {
  for (std::size_t line = 0; line < Lines; ++line)
    putarray(form, "fa_tempno", static_cast<int>(line) + 1, field_text(numbers[line], 10).c_str(), 0);
}

void fa_line_of_field(std::initializer_list<const char*> fields, int* line) {
  const int current = *Getfieldnum();
  for (int i = 1; i <= 10; ++i) {
    for (const char* field : fields) {
      const int number = getfieldno(field, i);
      // A lookup that gives 0 or less is passed over, so it cannot match the current field by
      // chance.
      if (number > 0 && number == current) {
        *line = i - 1;
        return;
      }
    }
  }
  *line = 10;
}

}  // namespace

void fa_pl_tempno_show(const char* form, const plinv_xstruct& extension) { fa_tempno_show(form, extension.fa_template); }
void fa_sl_tempno_show(const char* form, const slinv_xstruct& extension) { fa_tempno_show(form, extension.fa_template); }

void fa_pl_line_of_field(int* line) {
  fa_line_of_field({"nl_code", "vat_code", "amount", "gorv", "expense_code", "project_code"}, line);
}
void fa_sl_line_of_field(int* line) {
  fa_line_of_field({"nl_code", "vat_code", "amount", "gorv", "goods_vat", "expense_code", "project_code"}, line);
}

int fa_pl_line_template_check(const fa_context& context, const char* template_no, const char* nominal_code,
                              double* amount) {
  ScopedApp app("fa", "fa_integration");
  int handle = -1;
  // Opened for update because an accepted amount is written back below. The template is read with
  // lock, and the table stays open while the operator answers.
  if (open_fa_template(&handle, 1, context.fa_dir, 1) != 1) return 0;
  fatemp_rec row{};
  if (!fa_template_read(handle, template_no, &row, 1)) {
    fa_close_template(&handle);
    return 0;
  }
  // Trailing blanks are removed because fa_mask_match compares every character of the text, blanks
  // included.
  const std::string code = trimmed_right(fit_text(nominal_code, 16));
  std::string mask;
  int result = 1;
  if (!fa_line_code_fits(context.fa_dir, row.nlcat, code, &mask)) {
    // With gl_entries set the operator may accept the misfit; without it the message is shown and
    // the line is refused.
    if (context.gl_entries) {
      const std::string message = fmsg("fa_glcode_match", template_no, code.c_str(), mask.c_str(), 0);
      result = fa_line_ask(message, "F9F1_confirm") == fkey::accept ? 1 : 0;
    } else {
      fpopmsg("fa_glcode_match", template_no, code.c_str(), mask.c_str(), 0);
      result = 0;
    }
  }
  // Runs whatever the code check answered, and does not change the result. With a capital value of
  // 1000 and a line amount of 1200, F9 stores 1200 in the template and another answer sets the
  // amount back to 1000. With an amount of -5, F9 brings only the message and both values stay.
  if (*amount != row.cap) {
    const std::string message = fmsg("fa_value_wrong", template_no, 0);
    if (fa_line_ask(message, "F9accept_F1reject") != fkey::accept) {
      *amount = row.cap;
    } else if (*amount <= 0) {
      fpopmsg("invalid_ccost", 0);
    } else {
      row.cap = *amount;
      if (ARewrite(handle, &row, sizeof row, 1) < 0) fpopmsg("temp_write_err", template_no, 0);
    }
  }
  fa_close_template(&handle);
  return result;
}
