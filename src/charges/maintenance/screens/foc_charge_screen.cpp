// The free-of-charge screen: free goods given once, or per multiple of a
// quantity or value bought, with an optional value the order must reach.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/charge_line_list.h"
#include "src/charges/maintenance/charge_screen_frame.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/hierarchy_lookup.h"
#include "src/charges/maintenance/schemes/scheme_lookups.h"
#include "src/charges/maintenance/schemes/scheme_printing.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/stock/browses/product_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/currency/currency_browses.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/units/unit_browse.h"
#include "src/pricing/units/unit_definitions.h"
#include "src/stock/rows/product_group_tables.h"

namespace {

// Edits the terms and free goods of a charge on one form and has them written when they pass the
// checks. The load fills text buffers and charge lines from the stored rows, and getarray_list
// edits them in place. On accept the buffers become foc_terms, foc_charge_check names the first
// fault with its field and line, and the cursor is put there; otherwise the lines go to
// foc_charge_write. Form fields are numbered with the header fields first and then three per goods
// row, and lookup, paging and error placement all depend on that numbering.
constexpr const char* form = "free_of_charge";
// This must equal the number of fields added per goods row to the argument list, since field
// numbers are turned into rows and columns with it.
constexpr int line_fields = 3;  // quantity, unit, product

// True only when exactly one answer code, 1, comes back; a failed read and a missing row look the
// same here, which is why the screen compares the failed read count as well.
bool read_key(int file, const std::string& key, void* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return cg_table_read(file, "D", buffer, row) == 1;
}

// The entered terms as text buffers of the form.
struct foc_fields {
  // Each text buffer has at least one byte more than the width its field is entered with, for the
  // closing zero.
  char multiple[2] = "N";
  char curr_unit[7] = "";
  char value_qty[16] = "";
  char value_break[16] = "";
  char currency[4] = "";
  char prod_hier[11] = "";

  // The multiple is put in upper case, and an empty one becomes a blank, which foc_charge_check
  // refuses. Empty amounts become 0 through atof, so "not entered" and zero are the same to the
  // checks.
  foc_terms terms() const {
    foc_terms t;
    t.multiple = multiple[0] ? static_cast<char>(std::toupper(static_cast<unsigned char>(multiple[0]))) : ' ';
    t.break_unit = trimmed_right(curr_unit);
    t.break_quantity = std::atof(value_qty);
    t.value_break = std::atof(value_break);
    t.currency = trimmed_right(currency);
    t.product_hierarchy = trimmed_right(prod_hier);
    return t;
  }
};

// The stored free goods of the charge; the terms of its last detail.
void load(const char* charge_code, charge_line_pages* pages, foc_fields* fields) {
  char code[12];
  // The code is padded to eight characters so that the prefix matches this charge alone: "AB" with
  // six blanks does not match the rows of "ABC".
  std::snprintf(code, sizeof code, "%-8.8s", charge_code);
  for (const cgchgdet_rec& detail : cg_rows_with_prefix<cgchgdet_rec>(cgchgdet_file, code)) {
    // All twelve characters are kept, blanks included, because the keys of the dependent rows are
    // built on them.
    const std::string rate_code(detail.rate_code, 12);
    charge_line_rec& line = pages->append();
    // Each detail overwrites the terms of the one before. That loses nothing for rows of
    // foc_charge_write, which puts the same terms into every detail.
    std::snprintf(fields->multiple, sizeof fields->multiple, "%.1s", detail.free_multiple);
    std::snprintf(fields->value_qty, sizeof fields->value_qty, "%.10s", detail.free_break);
    std::snprintf(fields->curr_unit, sizeof fields->curr_unit, "%.6s", detail.free_break_unit);
    std::snprintf(fields->prod_hier, sizeof fields->prod_hier, "%.10s", detail.free_hierarchy);
    cgratcod_rec rate{};
    // The product is read by byte position because foc_charge_write lays it across field borders,
    // starting at rate_qualifier. The two places and the layout of cgratcod_rec have to change
    // together.
    if (read_key(cgratcod_file, rate_code, &rate))
      std::snprintf(line.product, sizeof line.product, "%s",
                    trimmed_right(std::string(reinterpret_cast<const char*>(&rate) + 46, 20)).c_str());
    cgratdet_rec rate_line{};
    // In a free-goods charge this row carries the unit in rate_value, the currency in band_low and
    // the value to be reached in band_high. When it is missing, those fields keep what they held.
    if (read_key(cgratdet_file, rate_code + "0001", &rate_line)) {
      std::snprintf(line.unit, sizeof line.unit, "%.6s", rate_line.rate_value);
      std::snprintf(fields->currency, sizeof fields->currency, "%.3s", rate_line.band_low);
      const double value_break = std::atof(rate_line.band_high);
      std::snprintf(fields->value_break, sizeof fields->value_break, "%.2f", value_break);
    }
    cgbasseq_rec formula{};
    char key[32];
    // The formula key is the rate code padded to 20 characters and then the sequence, so a
    // 12-character code is followed by eight blanks and 0001.
    std::snprintf(key, sizeof key, "%-20.20s0001", rate_code.c_str());
    if (read_key(cgbasseq_file, key, &formula))
      std::snprintf(line.value, sizeof line.value, "%.7s", formula.free_quantity);
  }
}

// Only the three entered fields count; kind is ignored, so the multiple put there for printing
// does not make a line filled.
bool blank_goods(const charge_line_rec& line) {
  return field_text(line.value).empty() && field_text(line.unit).empty() && field_text(line.product).empty();
}

}  // namespace

// Reads the table from its first row on until a member equals the code, with trailing blanks
// dropped on both sides. Upper and lower case are different codes here.
int hierarchy_code_exists(int file, const char* code) {
  char key[121] = {};
  hier_row row{};
  const std::string wanted = trimmed_right(code);
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    if (trimmed_right(std::string(row.member, hier_code_length)) == wanted) return 1;
  // A table that failed on the way is told: the code is refused, but not
  // as one the table was seen to lack.
  if (cg_read_failed()) cg_report_failed_read(file);
  return 0;
}

// The order of the tests matters, as only the first failure is reported and later tests rely on a
// multiple of N, Q or V. The field names returned must be those of the form, and the line is an
// index from 0.
std::tuple<const char*, const char*, int> foc_charge_check(const foc_terms& t, const std::vector<charge_line_rec>& lines,
                                                           const cgchgsch_rec& header) {
  const bool order_level = flag_is(header.level, 'O');
  if (t.multiple != 'N' && t.multiple != 'Q' && t.multiple != 'V') return {"invalid_multiple", "multiple", 0};
  // At order level free_formula uses the hierarchy only for multiple 'Q', so with another multiple
  // it would have no effect on the quantity given.
  if (order_level && !t.product_hierarchy.empty() && t.multiple != 'Q') return {"must_be_blank", "prod_hier", 0};
  if (order_level && !t.product_hierarchy.empty() &&
      (!cg_quoted_value_safe(t.product_hierarchy) || !hierarchy_code_exists(sthier_file, t.product_hierarchy.c_str())))
    return {"invalid_prod_hier", "prod_hier", 0};
  // Multiple 'N' gives the goods once, so there is nothing to divide by and neither a break nor
  // its unit may be entered.
  if (t.multiple == 'N' && t.break_quantity != 0) return {"must_be_blank", "value_qty", 0};
  if (t.multiple == 'N' && !t.break_unit.empty()) return {"must_be_blank", "curr_unit", 0};
  // The break becomes the divisor in free_formula, so zero or less cannot be accepted.
  if (t.multiple != 'N' && t.break_quantity <= 0) return {"invalid_value_qty", "value_qty", 0};
  // The same field holds a unit for 'Q' and a currency for 'V'. Either one becomes part of a token
  // name in the formula, hence the character test as well as the lookup.
  if (t.multiple == 'Q' && (!cg_token_part_safe(t.break_unit) || !unit_exists(1, t.break_unit.c_str())))
    return {"invalid_unit", "curr_unit", 0};
  if (t.multiple == 'V' && (!cg_token_part_safe(t.break_unit) || !currency_exists(t.break_unit.c_str())))
    return {"invalid_currency", "curr_unit", 0};
  if (!t.currency.empty() && (!cg_token_part_safe(t.currency) || !currency_exists(t.currency.c_str())))
    return {"invalid_currency", "currency", 0};
  // Currency and value to be reached go together: both entered, or the currency empty and the
  // value not above zero.
  if (t.currency.empty() && t.value_break > 0) return {"must_currency", "currency", 0};
  if (!t.currency.empty() && t.value_break <= 0) return {"must_value_break", "value_break", 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const charge_line_rec& line = lines[i];
    const int n = static_cast<int>(i);
    // The first line must always be complete; a later one only when something is entered in it. A
    // second line with just a product is refused for its missing quantity.
    const bool counts = i == 0 || !blank_goods(line);
    if (std::atof(line.value) < 0) return {"invalid_quantity", "quantity", n};
    if (counts && field_text(line.value).empty()) return {"invalid_qty", "quantity", n};
    const std::string unit = field_text(line.unit);
    if (counts && (unit.empty() || !unit_exists(1, unit.c_str()))) return {"invalid_unit_type", "unit_type", n};
    if (counts && !product_on_file(field_text(line.product))) return {"invalid_product", "product_code", n};
    // Blank lines are accepted only at the end, because foc_charge_write stops at the first line
    // without a quantity and would drop the goods after it.
    if (!counts)
      for (std::size_t j = i + 1; j < lines.size(); ++j)
        if (!blank_goods(lines[j])) return {"no_blank_line", "quantity", n};
  }
  return {"", "", 0};
}

// Returns 0 when the load is refused or the entry abandoned, -1 after a display, and otherwise the
// answer of charge_save_finish.
int charge_foc_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode) {
  charge_screen_frame frame(form);
  charge_line_pages pages;
  pages.page_size = line_array_rows(form, "quantity");
  foc_fields fields;
  // The count is taken before the load so that charge_load_refused has a starting point to compare
  // with.
  const int failed_before = cg_failed_read_count();
  if (field_text(header->new_scheme) != "NEWREC") load(charge_code, &pages, &fields);
  if (charge_load_refused(charge_code, mode, failed_before)) return 0;
  // At least one line must exist, since the lookup, the printing and the first-line checks all
  // reach for it.
  if (pages.lines.empty()) pages.append();
  pages.first_page();
  const bool order_level = flag_is(header->level, 'O');
  // The order must be that of the arguments below, because a field number is used as an index into
  // these names. At order level prod_hier is the sixth.
  std::vector<std::string> header_names{"multiple", "curr_unit", "value_qty", "value_break", "currency"};
  if (order_level) {
    header_names.push_back("prod_hier");
    putfield(form, "hier_message", fmsg("hier_message", 0), 0);
  }
  const int header_fields = static_cast<int>(header_names.size());
  int result = 0;
  int start = 1;
  for (;;) {
    // The list is rebuilt on each pass, as paging changes which lines stand behind the rows of the
    // form.
    std::vector<screen_detail::Arg> args = screen_detail::arg_list(
        "multiple", 1, fields.multiple, "S1", "curr_unit", 1, fields.curr_unit, "S6", "value_qty", 1,
        fields.value_qty, "N9.2", "value_break", 1, fields.value_break, "N9.2", "currency", 1, fields.currency, "S3");
    if (order_level) {
      for (const auto& arg : screen_detail::arg_list("prod_hier", 1, fields.prod_hier, "S10")) args.push_back(arg);
    }
    for (int row = 1; row <= pages.page_size; ++row) {
      // Rows beyond the last line are blanked and get no arguments, so they cannot be entered.
      if (row > pages.on_page()) {
        putarray(form, "quantity", row, "", "unit_type", row, "", "product_code", row, "", 0);
        continue;
      }
      charge_line_rec& line = pages.lines[pages.first + row - 1];
      for (const auto& arg : screen_detail::arg_list("quantity", row, line.value, "S7", "unit_type", row, line.unit,
                                                     "S6", "product_code", row, line.product, "S18"))
        args.push_back(arg);
    }
    // Display mode leaves the loop here, before any key that could change or write the charge.
    if (mode == charge_mode_display) {
      putfield(form, "multiple", fields.multiple, "curr_unit", fields.curr_unit, "value_qty", fields.value_qty,
               "value_break", fields.value_break, "currency", fields.currency, "prod_hier", fields.prod_hier, 0);
      for (int row = 1; row <= pages.on_page(); ++row) {
        const charge_line_rec& line = pages.lines[pages.first + row - 1];
        putarray(form, "quantity", row, line.value, "unit_type", row, line.unit, "product_code", row, line.product, 0);
      }
      charge_display_wait();
      result = -1;
      break;
    }
    fkeys(fmsg("foc_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f6, 1, fkey::f8, 1, fkey::accept, 1, fkey::f10, 1, 0);
    getarray_list(form, 1, start, args);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    start = *Getfieldnum();
    if (key == fkey::lookup) {
      // With 5 header fields, field 10 gives (10-5-1) % 3 = 1, the unit, and 4 / 3 = 1, the second
      // row of the page. For header fields the result is -1 and no line.
      const int line_field = start > header_fields ? (start - header_fields - 1) % line_fields : -1;
      charge_line_rec* line =
          start > header_fields ? &pages.lines[pages.first + (start - header_fields - 1) / line_fields] : nullptr;
      const std::string name = start <= header_fields ? header_names[start - 1] : "";
      cencur_rec currency{};
      char code[24] = {};
      if (name == "curr_unit" && fields.multiple[0] == 'Q') unit_browse(fields.curr_unit, 0);
      else if (name == "curr_unit" && fields.multiple[0] == 'V') {
        // The field is replaced only when the browse reports a choice, so leaving the browse keeps
        // what was entered.
        if (currency_browse(FileHandle(kCencurFile, 1), code, &currency))
          std::snprintf(fields.curr_unit, sizeof fields.curr_unit, "%.3s", code);
      } else if (name == "currency") {
        if (currency_browse(FileHandle(kCencurFile, 1), code, &currency))
          std::snprintf(fields.currency, sizeof fields.currency, "%.3s", code);
      } else if (name == "prod_hier") {
        FileOpenInstance(sthier_file, 1, 0);
        HierarchyCodeLookUp(FileHandle(sthier_file, 1), fields.prod_hier, 0);
      } else if (line && line_field == 1) {
        unit_browse(line->unit, 0);
      } else if (line && line_field == 2) {
        std::snprintf(code, sizeof code, "%s", line->product);
        if (products_only_browse(code, 0)) std::snprintf(line->product, sizeof line->product, "%.20s", code);
      } else {
        fpopmsg("no_browse", 0);
      }
      continue;
    }
    if (pages.page_key(key, header_fields, line_fields, &start)) continue;
    if (key == fkey::f10) {
      // The print receives only the lines, so the multiple travels in the kind of the first one.
      // Afterwards the entry goes on, as this key is not accept.
      std::snprintf(pages.lines.front().kind, sizeof pages.lines.front().kind, "%.1s", fields.multiple);
      foc_charge_print(pages.lines);
    }
    if (key != fkey::accept) continue;
    const foc_terms terms = fields.terms();
    const auto [message, field, line] = foc_charge_check(terms, pages.lines, *header);
    if (message[0]) {
      fpopmsg(message, 0);
      // The cursor goes to the first field unless the name is found among the header fields or is
      // one of the goods fields below.
      start = 1;
      for (int i = 0; i < header_fields; ++i)
        if (header_names[i] == field) start = i + 1;
      if (std::string(field) == "quantity" || std::string(field) == "unit_type" || std::string(field) == "product_code") {
        // The page of the line has to be shown first, because the row is counted from pages.first.
        pages.show_line(line);
        const int offset = std::string(field) == "quantity" ? 0 : std::string(field) == "unit_type" ? 1 : 2;
        // This reverses the sum in the lookup: with 5 header fields and first 0, the unit of line
        // index 4 is field 5 + 12 + 1 + 1 = 19.
        start = header_fields + (line - pages.first) * line_fields + offset + 1;
      }
      continue;
    }
    LinkedList list{};
    charge_lines_to_list(pages.lines, &list);
    charge_write_begins();
    // A failed write is not handled here; its outcome is handed on to charge_save_finish, which
    // also gives the result of the screen.
    const bool written = foc_charge_write(charge_code, &list, terms, *header) == -1;
    list_free(&list);
    result = charge_save_finish(written, *header, charge, charge_code, "", "");
    break;
  }
  return result;
}
