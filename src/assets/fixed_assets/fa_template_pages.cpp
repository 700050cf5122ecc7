// The pages of the template entry: page 1 (asset, values and periods), page
// 2 (analysis codes and memo lines) and the disposal page, with their checks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/fixed_assets/fa_disposal_values.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/assets/fixed_assets/fa_template_session.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Key numbers F1 and F9 as the first-period question reads them: F1 gives the question up, F9
// accepts the period.
constexpr int kFaTemplatePagesAbandon = 1;
constexpr int kFaTemplatePagesStore = 9;

// The operator's texts of one page, apart from the row's own text fields.
struct page_texts {
  char number[12] = {};  // asset number, 10 digits
  char add_on[6] = {};   // add-on number, 4 digits
  char cap[24] = {};
  char rval[24] = {};
  char insure[24] = {};
  char proceeds[24] = {};
};
// One set of texts serves all three pages. A show function fills them, binds them as input buffers
// and turns them back into row values after input. They are static because the bound fields write
// into them after the binding call has returned. What a previous page left is still there, so a
// check rebuilds the number texts from the row before it uses them.
page_texts& texts() {
  static page_texts t;
  return t;
}

// Uses the company's number of decimals, so 1234.5 with two decimals becomes "1234.50".
void money_text(char* text, std::size_t size, double value, const fa_context& c) {
  std::snprintf(text, size, "%.*f", c.value_decimals, value);
}

// Splits the row's asset number into the page's number and add-on texts.
void split_asset_number(const fatemp_rec& row) {
  std::snprintf(texts().number, sizeof texts().number, "%.10s", row.asset_no);
  // The length is tested first, so a number of ten characters or fewer gives an empty add-on
  // rather than text from beyond its end. "00000001230002" splits into "0000000123" and "0002".
  std::snprintf(texts().add_on, sizeof texts().add_on, "%.4s", strnlen(row.asset_no, 16) > 10 ? row.asset_no + 10 : "");
}

// The reverse of split_asset_number, always giving 14 characters. With UsingDA0476 both parts are
// right-aligned in their places, so "123" and "1" give seven blanks, "123", three blanks and "1".
// Otherwise the number is left-aligned and the add-on is left out. Two empty texts give 14 blanks,
// which the checks recognise as no number.
void join_asset_number(fatemp_rec* row) {
  if (UsingDA0476())
    std::snprintf(row->asset_no, sizeof row->asset_no, "%10.10s%4.4s", texts().number, texts().add_on);
  else
    std::snprintf(row->asset_no, sizeof row->asset_no, "%-14.14s", texts().number);
}

// Numbers the input fields from 1 in the order they are bound, which is also the numbering of the
// field where input starts. The buffer is filled later, by enewget, so it must outlive this call:
// a field of the row or session, or one of the static texts.
int bind(int* count, const char* field, int occurrence, char* buffer, const char* format) {
  AccessScreen(bindkind::input, nullptr, nullptr, ++*count, field, occurrence, buffer, format, 0, 0);
  return *count;
}

void bind_analysis(fa_entry_session* s, const char* form, int* count) {
  for (int i = 0; i < fa_analysis_codes; ++i) {
    // An analysis code without a heading is not in use and gets no field. The occurrence stays
    // tied to the slot while the field number does not: with headings 1 and 3 only, occurrences 1
    // and 3 get consecutive field numbers.
    if (blank(s->context.analysis_headings[i], sizeof s->context.analysis_headings[i])) continue;
    putarray(form, "anal_title", i + 1, s->context.analysis_headings[i], 0);
    bind(count, "anal", i + 1, s->row.anal[i], "S10");
  }
  for (int i = 0; i < fa_memo_lines; ++i) bind(count, "memo", i + 1, s->row.memo[i], "S38");
}

// Shows the same slots as bind_analysis but binds nothing, so a used template cannot be changed
// through them.
void show_used_analysis(fa_entry_session* s, const char* form) {
  for (int i = 0; i < fa_analysis_codes; ++i) {
    if (blank(s->context.analysis_headings[i], sizeof s->context.analysis_headings[i])) continue;
    putarray(form, "anal_title", i + 1, s->context.analysis_headings[i], "anal", i + 1, s->row.anal[i], 0);
  }
  for (int i = 0; i < fa_memo_lines; ++i) putarray(form, "memo", i + 1, s->row.memo[i], 0);
}

// A used template is only shown: F1 or F6.
void wait_on_used(const char* form, const char* legend) {
  putfield(form, "status", fmsg("view", 0), "fkeys", fmsg(legend, 0), 0);
  allowkey(kFaTemplatePagesAbandon, 6, 0);
  getkey(1);
}

void run_input(fa_entry_session* s, int count, const char* legend) {
  newput(count);
  *Getgotkey() = 0;
  // F5 is accepted only while a next template is offered; the legend and the accepted keys must
  // change together.
  if (s->next_template_offered) {
    fkeys(fmsg("fat_F1_F2_F5_F6_F9", 0), 0);
    setkeys(1, 1, 2, 1, 4, 1, 5, 1, 6, 1, 9, 1, 0);
  } else {
    fkeys(fmsg(legend, 0), 0);
    setkeys(1, 1, 2, 1, 4, 1, 6, 1, 9, 1, 0);
  }
  // Input starts at the session's current field, so the operator can be put back on a refused one.
  // Zero or less means the first field.
  enewget(0, count, s->current_field > 0 ? s->current_field : 1, 1, 0);
}

// Overwrites the analysis codes and memo lines without looking at what they hold, so callers must
// decide first whether the template's own values may go. The values are padded with blanks to the
// input widths, 10 and 38.
void asset_values_into_template(fa_entry_session* s, const famast_rec& asset) {
  for (int i = 0; i < fa_analysis_codes; ++i) std::snprintf(s->row.anal[i], sizeof s->row.anal[i], "%-10.10s", asset.anal[i]);
  for (int i = 0; i < fa_memo_lines; ++i) std::snprintf(s->row.memo[i], sizeof s->row.memo[i], "%-38.38s", asset.memo[i]);
}

// Normalises the asset number: 1 when an automatic number is not a number.
int normalise_asset_number(fa_entry_session* s) {
  const std::string number = trimmed_left(field_text(texts().number, sizeof texts().number));
  // An empty number means the template will create an asset. The row's number becomes 14 blanks,
  // which also drops an add-on typed without a number.
  if (number.empty()) {
    s->row.link_state = fa_link::new_asset;
    std::snprintf(s->row.asset_no, sizeof s->row.asset_no, "%-14.14s", "");
    return 0;
  }
  // Without automatic numbering the number is free text and stays in the row as it was joined.
  if (!s->context.auto_numbers) return 0;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // The whole text must be a number above zero: "12A", "0" and "-5" are refused, and "123" goes on
  // to become "0000000123".
  if (*end != '\0' || value <= 0) {
    fpopmsg("asset_not_num", 0);
    return 1;
  }
  const int add_on = std::atoi(texts().add_on);
  // With UsingDA0476 an add-on of "2" becomes "0002", while a zero or blank one stays as typed.
  // Without it the add-on text is emptied.
  if (add_on != 0 || !UsingDA0476()) std::snprintf(texts().add_on, sizeof texts().add_on, UsingDA0476() ? "%04d" : "", add_on);
  std::snprintf(texts().number, sizeof texts().number, "%010.0f", value);
  // The row must get the padded number back, because the look-ups that follow use the row's asset
  // number and not the page texts.
  join_asset_number(&s->row);
  return 0;
}

// The asset number on the template cannot be checked: told.
void tell_asset_unread(const fa_entry_session* s) {
  fpopmsg("read_err_asset", field_text(s->row.asset_no, 14).c_str(), 0);
}

// -1 disposed of or not readable (told), 0 on file (the template's code and
// category become the asset's), 1 not on file.
int fa_template_asset_state(fa_entry_session* s, famast_rec* asset) {
  // Starts from a new asset, so a link left by a number entered earlier does not survive when the
  // new number is not on file.
  s->row.link_state = fa_link::new_asset;
  int result = 1;
  const FaLookUp read = fa_asset_read(s->row.asset_no, asset);
  if (read == FaLookUp::failed) {
    tell_asset_unread(s);
    result = -1;
  } else if (read == FaLookUp::found) {
    if (!blank(asset->disposal_date, sizeof asset->disposal_date)) {
      fpopmsg("fa_disposed", 0);
      result = -1;
    } else {
      // Code and category belong to the asset, so they replace what was typed. The add-on link set
      // below also keeps these two fields out of the input the next time the page is shown.
      std::snprintf(s->row.code, sizeof s->row.code, "%.3s", asset->code);
      std::snprintf(s->row.nlcat, sizeof s->row.nlcat, "%.4s", asset->nlcat);
      s->row.link_state = fa_link::add_on;
      putfield("fa_fat1", "code", s->row.code, "nlcat", s->row.nlcat, 0);
      result = 0;
    }
  }
  // With UsingDA0476 the template's type has the last word: a disposal or adjustment keeps its own
  // link whether or not the asset was found.
  if (UsingDA0476()) {
    if (fa_template_type(*s) == 'D') s->row.link_state = fa_link::disposal;
    if (fa_template_type(*s) == 'A') s->row.link_state = fa_link::adjustment;
  }
  return result;
}

// The number of the field the operator goes back to.
int refuse_field(const char* field) { return getfieldno(field, 0) > 0 ? getfieldno(field, 0) : 1; }

int refuse(const char* message, const char* field) {
  fpopmsg(message, 0);
  return refuse_field(field);
}

// The first period, confirmed with F9: true when accepted, false on F1.
bool confirm_first_period(fa_entry_session* s) {
  putfield("fa_fat1", "fkeys", fmsg("confirm", 0), 0);
  char period[8] = {};
  // The operator edits a copy, so leaving with F1 keeps the row's period as it was.
  std::snprintf(period, sizeof period, "%.5s", s->row.tper);
  for (;;) {
    setkeys(kFaTemplatePagesAbandon, 1, kFaTemplatePagesStore, 1, 0);
    getfield("fa_fat1", 1, 1, "tper", period, "S5", 0);
    const int key = *Getfnkey();
    if (key == kFaTemplatePagesAbandon) return false;
    if (key != kFaTemplatePagesStore) continue;
    const int p = std::atoi(std::string(period, 2).c_str());
    const std::string year = trimmed_left(field_text(period + 3, 2));
    // The text must have the slash in third place, a period within the year and a year after it.
    // "03/24" gives period 3 and year 24; "13/24" is refused where the year has 12 periods.
    const bool valid = std::strlen(period) >= 4 && period[2] == '/' && p >= 1 && p <= s->context.periods_per_year &&
                       !year.empty() && std::atoi(year.c_str()) >= 0;
    if (!valid) {
      fpopmsg("tper_invalid", 0);
      continue;
    }
    const int y = std::atoi(year.c_str());
    // Year times 100 plus period makes periods comparable across years: 03/24 is 2403 and lies
    // before 05/24, 2405. Only a template of type N is refused an earlier period.
    const int given = y * 100 + p;
    const int now = static_cast<int>(s->context.current_year) * 100 + static_cast<int>(s->context.current_period);
    if (given < now && fa_template_type(*s) == 'N') {
      fpopmsg("tper_backdated", 0);
      continue;
    }
    // Stored with leading zeros whatever the typing, so "03/ 4" becomes "03/04".
    fill_fixed_field(s->row.tper, sizeof s->row.tper, "%02d/%02d", p, y);
    return true;
  }
}

void values_from_texts(fa_entry_session* s) {
  // When the capital value is not offered its text was not open to input, so the row keeps its
  // full value instead of one rounded to the page's decimals. An empty text counts as 0.
  if (fa_entry_run_state().cap_offered) s->row.cap = std::strtod(texts().cap, nullptr);
  s->row.rval = std::strtod(texts().rval, nullptr);
  s->row.insure = std::strtod(texts().insure, nullptr);
}

// The current fixed-asset period "pp/yy": a period of the year, a '/' and a
// year of digits.
bool fa_current_period_usable(const fa_context& c) {
  const std::string text = field_text(c.period_text, sizeof c.period_text);
  // For "05/24" the year is "24". A text that stops at the slash leaves it empty, and the period
  // then counts as unusable.
  const std::string year = text.size() > 3 ? trimmed_left(trimmed_right(text.substr(3, 2))) : "";
  const int p = static_cast<int>(c.current_period);
  return p >= 1 && p <= c.periods_per_year && text.size() > 2 && text[2] == '/' && !year.empty() &&
         year.find_first_not_of("0123456789") == std::string::npos;
}

// The installed component that carries the asset (blank without one): its
// contract, system, component, model and serial numbers go with the
// disposal.
void fa_disposal_link_into_template(fa_entry_session* s) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(s->row.asset_no));
  famastc_rec link{};
  // A company without the links of assets to components (no famastc.m) has none.
  if (!optional_file_row_or_stop(FileRead(famastc_file, 1, "D", 1, key, 0, &link, 0), famastc_file, 1,
                                 FileName(famastc_file)))
    link = famastc_rec{};
  // Without a link the record is all zeros, so these fields are filled with blanks and nothing
  // from an asset chosen earlier stays behind.
  fill_fixed_field(s->ext.contract, sizeof s->ext.contract, "%-15.15s", link.contract);
  fill_fixed_field(s->ext.system, sizeof s->ext.system, "%-11.11s", link.system);
  fill_fixed_field(s->ext.component, sizeof s->ext.component, "%-11.11s", link.component);
  // One field of the link holds both numbers: the first 10 characters are the model, the next 20
  // the serial number.
  fill_fixed_field(s->ext.model_no, sizeof s->ext.model_no, "%-10.10s", link.model_serial);
  fill_fixed_field(s->ext.serial_no, sizeof s->ext.serial_no, "%-20.20s", link.model_serial + 10);
}

}  // namespace

// Settles the row's values from the asset, shows them, takes the input and writes it back to the
// row. Nothing is validated here; fa_fat1_check does that on the row and on the working date.
void fa_fat1_show(fa_entry_session* s) {
  constexpr const char* form = "fa_fat1";
  fa_asset_look_up_first(s);
  useform(form);
  const fa_entry_run& run = fa_entry_run_state();
  const char type = fa_template_type(*s);
  famast_rec asset{};
  bool on_file = false;
  if (!blank(s->row.asset_no, 10)) {
    const FaLookUp read = fa_asset_read(s->row.asset_no, &asset);
    if (read == FaLookUp::failed) tell_asset_unread(s);  // the page's check refuses it
    on_file = read == FaLookUp::found;
  }
  // An add-on takes its code and category from the asset until the asset's values have been
  // loaded. Analysis codes and memo lines are copied only for a new template, because a stored one
  // has its own.
  if (s->row.link_state == fa_link::add_on && !s->asset_values_loaded && on_file) {
    std::snprintf(s->row.nlcat, sizeof s->row.nlcat, "%.4s", asset.nlcat);
    std::snprintf(s->row.code, sizeof s->row.code, "%.3s", asset.code);
    if (!s->existed) asset_values_into_template(s, asset);
  } else {
    putfield(form, "addon_stat", "", 0);
  }
  char life[80] = "";
  fa_depcode_life_show(&s->row, form, life);
  if (blank(s->row.tper, sizeof s->row.tper) && !run.automatic_dates)
    fa_first_dep_period(s->row.code, s->row.tper, s->context);
  // With UsingDA0476 a new template of a type other than N works on an asset that already has
  // amounts, so it takes them over, including the written-down value, which is not put on this
  // page.
  if (!s->existed && UsingDA0476() && type != 'N' && on_file) {
    s->row.cap = asset.cap;
    s->row.wdv = asset.wdv;
    s->row.insure = asset.insure;
    s->row.rval = asset.rval;
  }
  // The texts are made once the amounts are settled and before they are bound, since the input
  // fields work on the texts and not on the row.
  money_text(texts().cap, sizeof texts().cap, s->row.cap, s->context);
  money_text(texts().rval, sizeof texts().rval, s->row.rval, s->context);
  money_text(texts().insure, sizeof texts().insure, s->row.insure, s->context);
  split_asset_number(s->row);
  const char* status = type == 'A' ? "*ADJUST*" : fmsg(s->existed ? "modify" : "new", 0);
  putfield(form, "nlcat", s->row.nlcat, "code", s->row.code, "tempno", fa_template_number_text(s->row).c_str(), "cap", texts().cap,
           "nlpost_yes_no", s->row.nlpost_yes_no, "rval", texts().rval, "insure", texts().insure, "description",
           s->row.description, "alpha", s->row.alpha, "tdat", s->row.tdat, "tper", s->row.tper, "key",
           texts().number, "add_on", UsingDA0476() ? texts().add_on : "", "status", status, 0);
  fa_nlcat_desc_show(s->row.nlcat, s->context, form);
  // Status 1 marks a used template. Returning before any field is bound leaves its row free of
  // input.
  if (s->row.template_status[0] == '1') {
    show_used_analysis(s, form);
    wait_on_used(form, "fat_F1_F6");
    return;
  }
  int count = 0;
  bind(&count, "key", 0, texts().number, "S10");
  if (UsingDA0476() && type != 'A') bind(&count, "add_on", 0, texts().add_on, "N4");
  bind(&count, "description", 0, s->row.description, "S20");
  bind(&count, "alpha", 0, s->row.alpha, "S8");
  // The date is typed into a working copy. The check can then compare it with the row's date and
  // refuse a change before the row is touched.
  std::snprintf(s->working_date, sizeof s->working_date, "%.8s", s->row.tdat);
  if (!(run.automatic_dates && type == 'N')) bind(&count, "tdat", 0, s->working_date, "D8");
  // For an asset on file both come from the asset, so they are open to input only while the
  // template stands for a new one.
  if (s->row.link_state == fa_link::new_asset) {
    bind(&count, "code", 0, s->row.code, "S3");
    bind(&count, "nlcat", 0, s->row.nlcat, "S4");
  }
  if (run.cap_offered) bind(&count, "cap", 0, texts().cap, "N20.2");
  bind(&count, "rval", 0, texts().rval, "N20.2");
  bind(&count, "insure", 0, texts().insure, "N20.2");
  bind(&count, "nlpost_yes_no", 0, s->row.nlpost_yes_no, "Y1");
  bind_analysis(s, form, &count);
  run_input(s, count, "fat_F1_F2_F6_F9");
  // The check reads the row, so amounts and number must be carried over from the texts as soon as
  // the input ends.
  values_from_texts(s);
  join_asset_number(&s->row);
}

// Gives 0 when the page is accepted, otherwise the number of the field to go back to, with the
// reason told except when F1 leaves the period question. The number is normalised before the
// look-ups, and the asset's values are filled in before the mandatory fields are tested, so that
// values taken from the asset can satisfy them.
int fa_fat1_check(fa_entry_session* s) {
  const char type = fa_template_type(*s);
  const fa_entry_run& run = fa_entry_run_state();
  split_asset_number(s->row);
  if (blank(texts().number, sizeof texts().number)) putfield("fa_fat1", "addon_stat", "", 0);
  if (normalise_asset_number(s)) return 1;
  if (UsingDA0476() && type == 'A' && blank(s->row.asset_no, 10)) return refuse("fixed_asset_error", "key");
  famast_rec asset{};
  if (!blank(s->row.asset_no, 10)) {
    const int state = fa_template_asset_state(s, &asset);
    if (state == -1) return 1;
    if (state == 1) {
      // A number not on file may still be promised to another pending template. This template's
      // own number is passed along so that it does not block itself.
      const FaLookUp held = fa_template_asset_in_use(s->row.asset_no, s->row.template_no);
      if (held == FaLookUp::failed) return refuse("read_err_temp", "key");
      if (held == FaLookUp::found) return refuse("fa_used", "key");
      // An adjustment or disposal needs an asset that exists; only other types may bring in a new
      // number.
      if (UsingDA0476() && (type == 'A' || type == 'D')) return refuse("fixed_asset_error", "key");
      putfield("fa_fat1", "addon_stat", "", 0);
    } else {
      putfield("fa_fat1", "addon_stat", UsingDA0476() && type != 'N' ? "" : "*ADD-ON*", 0);
    }
  }
  // Done once for a new template. Without the loaded mark, a second check would put the asset's
  // analysis codes and memo lines over what the operator has typed since.
  if (UsingDA0476() && !s->asset_values_loaded && !s->existed) {
    const FaLookUp read = fa_asset_read(s->row.asset_no, &asset);
    if (read == FaLookUp::failed) {
      tell_asset_unread(s);
      return refuse_field("key");
    }
    if (read == FaLookUp::found) {
      asset_values_into_template(s, asset);
      if (type != 'N') {
        // What the operator has given stays; only blanks take the asset's.
        if (blank(s->row.description, sizeof s->row.description))
          std::snprintf(s->row.description, sizeof s->row.description, "%.20s", asset.description);
        if (blank(s->row.alpha, sizeof s->row.alpha))
          std::snprintf(s->row.alpha, sizeof s->row.alpha, "%.8s", asset.alpha);
        if (blank(s->row.nlcat, sizeof s->row.nlcat))
          std::snprintf(s->row.nlcat, sizeof s->row.nlcat, "%.4s", asset.nlcat);
        if (blank(s->row.code, sizeof s->row.code)) std::snprintf(s->row.code, sizeof s->row.code, "%.3s", asset.code);
        if (blank(s->row.tdat, sizeof s->row.tdat)) {
          std::snprintf(s->row.tdat, sizeof s->row.tdat, "%.8s", asset.tdat);
          std::snprintf(s->working_date, sizeof s->working_date, "%.8s", asset.tdat);
        }
        // Unlike the fields above, the first period is replaced even when it is not blank.
        std::snprintf(s->row.tper, sizeof s->row.tper, "%.5s", asset.tper);
        putfield("fa_fat1", "nlcat", s->row.nlcat, "code", s->row.code, "description", s->row.description, "alpha",
                 s->row.alpha, "tdat", s->row.tdat, 0);
        scrflush(1);
      }
    } else if (s->request->defaults_given != -1) {
      for (auto& a : s->row.anal) std::memset(a, 0, sizeof a);
      for (auto& m : s->row.memo) std::memset(m, 0, sizeof m);
    }
    // Set only after a read that gave an answer, so an unreadable asset is tried again at the next
    // check.
    s->asset_values_loaded = true;
  }
  // Asked again here because the code may have been entered or taken from the asset since the page
  // was shown.
  if (blank(s->row.tper, sizeof s->row.tper) && !run.automatic_dates)
    fa_first_dep_period(s->row.code, s->row.tper, s->context);
  // The code's life is shown again for the code as it now stands.
  char life[80] = "";
  if (!fa_depcode_life_show(&s->row, "fa_fat1", life)) return refuse("dep_code_inv", "code");
  const std::string category = trimmed_left(field_text(s->row.nlcat, sizeof s->row.nlcat));
  if (category.empty()) return refuse("nlcat_unknown", "nlcat");
  // A category needs at least three characters: "AB" is refused for its length, "ABC" goes on to
  // the look-up.
  if (category.size() < 3) return refuse("wrong_len", "nlcat");
  if (!fa_nlcat_check(s->row.nlcat, s->context)) return refuse("nlcat_unknown", "nlcat");
  if (blank(s->row.description, sizeof s->row.description)) return refuse("description", "description");
  if (s->row.insure < 0) return refuse("insure_invalid", "insure");
  if (s->row.cap <= 0) return refuse("invalid_ccost", "cap");
  // A residual value above the capital value is only warned about and does not hold the page.
  if (s->row.cap < s->row.rval) fpopmsg("rval_warn", 0);
  if (!run.automatic_dates) {
    // When no asset was read the record is all zeros, which counts as not depreciated.
    const bool depreciated = asset.cumulative_depreciation != 0;
    if (type != 'N' && depreciated && std::strncmp(s->working_date, s->row.tdat, 8) != 0) {
      // Puts the old date back into the input copy, so the field shows the unchanged date when the
      // operator returns to it.
      std::snprintf(s->working_date, sizeof s->working_date, "%.8s", s->row.tdat);
      return refuse("cant_amend_tdate", "tdat");
    }
    std::snprintf(s->row.tdat, sizeof s->row.tdat, "%.8s", s->working_date);
  }
  fa_nlcat_desc_show(s->row.nlcat, s->context, "fa_fat1");
  if (blank(s->row.nlpost_yes_no, sizeof s->row.nlpost_yes_no)) std::snprintf(s->row.nlpost_yes_no, 2, "Y");
  const bool skip_period =
      (type == 'A' && asset.cumulative_depreciation != 0) || (type == 'N' && run.automatic_dates);
  // Asked last, when the rest of the page has passed. F1 at the question gives 1 and so returns to
  // the first field.
  if (UsingDA0476() && !skip_period && !confirm_first_period(s)) return 1;
  return 0;
}

// Analysis codes and memo lines are bound straight to the row, so nothing has to be carried over
// from texts after the input.
void fa_fat2_show(fa_entry_session* s) {
  constexpr const char* form = "fa_fat2";
  useform(form);
  split_asset_number(s->row);
  putfield(form, "key", texts().number, "add_on", UsingDA0476() ? texts().add_on : "", "tempno", fa_template_number_text(s->row).c_str(),
           "status", fmsg(s->existed ? "modify" : "new", 0), 0);
  if (s->row.template_status[0] == '1') {
    show_used_analysis(s, form);
    wait_on_used(form, "fat2_F1_F6");
    return;
  }
  int count = 0;
  bind_analysis(s, form, &count);
  run_input(s, count, "fat2_F1_F6_F9");
}

void fa_disposal_show(fa_entry_session* s) {
  constexpr const char* form = "fa_disposal";
  fa_asset_look_up_first(s);
  useform(form);
  famast_rec asset{};
  const FaLookUp read = fa_asset_read(s->row.asset_no, &asset);
  if (read == FaLookUp::failed) tell_asset_unread(s);  // the page's check refuses it
  const bool asset_read = read == FaLookUp::found;
  if (asset_read) {
    std::snprintf(s->row.description, sizeof s->row.description, "%.20s", asset.description);
    std::snprintf(s->row.code, sizeof s->row.code, "%.3s", asset.code);
  }
  // Without a readable asset the values are shown from a null pointer instead of from an empty
  // record.
  fa_disposal_values_show(form, asset_read ? &asset : nullptr, s->context);
  split_asset_number(s->row);
  money_text(texts().proceeds, sizeof texts().proceeds, s->ext.proceeds, s->context);
  putfield(form, "status", s->row.template_status[0] == '1' ? fmsg("view", 0) : "DISPOSAL", "depn_code", s->row.code,
           "fa_tempno", fa_template_number_text(s->row).c_str(), "description", s->row.description, "profit_loss", "0", 0);
  int count = 0;
  bind(&count, "key", 0, texts().number, "S10");
  if (UsingDA0476()) bind(&count, "add_on", 0, texts().add_on, "N4");
  if (!fa_entry_run_state().automatic_dates) bind(&count, "disposal_date", 0, s->ext.disposal_date, "D8");
  bind(&count, "proceeds", 0, texts().proceeds, "N20.2");
  for (int i = 0; i < fa_memo_lines; ++i) bind(&count, "memo", i + 1, s->row.memo[i], "S38");
  newput(count);
  *Getgotkey() = 0;
  // Sets its own keys instead of using run_input, because without a next template this page
  // accepts just F1, F2 and F9.
  if (s->next_template_offered) {
    fkeys(fmsg("fat_F1_F2_F5_F6_F9", 0), 0);
    setkeys(1, 1, 2, 1, 4, 1, 5, 1, 6, 1, 9, 1, 0);
  } else {
    fkeys(fmsg("fat2_F1_F2_F9", 0), 0);
    setkeys(1, 1, 2, 1, 9, 1, 0);
  }
  enewget(0, count, s->current_field > 0 ? s->current_field : 1, 1, 0);
  // The proceeds and the number were typed into the texts; fa_disposal_check reads them from the
  // session.
  s->ext.proceeds = std::strtod(texts().proceeds, nullptr);
  join_asset_number(&s->row);
}

// The asset must be on file, not yet disposed of and on no other pending disposal template. Those
// refusals return at once. Only then are the asset's values copied and the date and proceeds
// tested.
int fa_disposal_check(fa_entry_session* s) {
  split_asset_number(s->row);
  if (normalise_asset_number(s)) return 1;
  if (blank(s->row.asset_no, 10)) return refuse("fixed_asset_error", "key");
  famast_rec asset{};
  const FaLookUp read = fa_asset_read(s->row.asset_no, &asset);
  if (read == FaLookUp::failed) {
    tell_asset_unread(s);
    return refuse_field("key");
  }
  if (read == FaLookUp::absent) return refuse("fixed_asset_error", "key");
  if (!blank(asset.disposal_date, sizeof asset.disposal_date)) return refuse("fa_disposed", "key");
  const FaLookUp other = fa_disposal_template_exists(s->row.asset_no, s->row.template_no);
  if (other == FaLookUp::failed) return refuse("read_err_temp", "key");
  if (other == FaLookUp::found) return refuse("fa_on_disp_template", "key");
  std::snprintf(s->row.description, sizeof s->row.description, "%.20s", asset.description);
  std::snprintf(s->row.code, sizeof s->row.code, "%.3s", asset.code);
  std::snprintf(s->row.nlcat, sizeof s->row.nlcat, "%.4s", asset.nlcat);
  if (UsingDA0476()) fa_disposal_link_into_template(s);
  s->row.link_state = fa_link::disposal;
  // The remaining tests do not stop at the first failure. Each failure is told, and the last one
  // decides the field: a blank date with proceeds of -5 gives two messages and goes back to the
  // proceeds.
  int field = 0;
  if (!fa_entry_run_state().automatic_dates) {
    if (blank(s->ext.disposal_date, sizeof s->ext.disposal_date))
      field = refuse("disp_date_mandatory", "disposal_date");
    if (!fa_current_period_usable(s->context)) field = refuse("disp_per_inv", "disposal_date");
  }
  // Negative proceeds are refused outright; zero passes only when system key "OPDSPLZERO" says
  // yes.
  if (s->ext.proceeds < 0 || (s->ext.proceeds == 0 && !SysKeyYes("OPDSPLZERO", "")))
    field = refuse("proc_invalid", "proceeds");
  return field;
}
