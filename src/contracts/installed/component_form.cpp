// The fields of an installed component: binding, checks and look-ups.
#include "src/contracts/installed/component_form.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/common/general_text.h"
#include "src/contracts/browses/asset_browse.h"
#include "src/contracts/browses/installed_browses.h"
#include "src/contracts/browses/reference_browses.h"
#include "src/contracts/forms/bound_fields.h"
#include "src/contracts/installed/component_renumber.h"
#include "src/contracts/installed/date_fields.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/installed/component_numbers.h"
#include "src/contracts/installed/installed_rules.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/periods/period_unit_pick.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/validation.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The one list of bound fields that binding and look-up share. component_fields_bind starts it
// afresh and fills it, and component_lookup later asks it which field the cursor is on, so the
// binding has to come before any look-up. Because the list is static, a second binding replaces
// the first.
BoundFields& bound() {
  static BoundFields fields;
  return fields;
}

// The checks below return these numbers to mean "go back to this field" and -1 to mean "go on",
// and component_validate stops at the first result of 0 or more.
int component_form_field(const char* name) { return getfieldno(name, 0); }

// The narrative type of a status description by status.
const char* status_type(char status) { return InstalledStatusType(status, "068", "038", "039"); }

// The array's size comes from its type, so a longer value is cut to N - 1 characters and the text
// stays terminated. A plain char pointer does not compile here. The value must not overlap the
// target.
template <std::size_t N>
void component_form_put(char (&text)[N], const char* value) {
  std::snprintf(text, N, "%s", value);
}

// The stock checks of the product, the description and model it gives, and
// the serial in the stock queue; -1 or the field to go back to.
int product_check(rbincom_rec* row) {
  // A non-zero answer to WarningF1F9 sends the operator back to the field. Zero accepts the blank
  // product and skips the stock checks below, which need a product.
  if (blank_text(row->product, 20)) return WarningF1F9("warn_product_blank") ? component_form_field("product") : -1;
  stock_rec product{};
  if (!FileGetRow(stock_file, 2, fit_text(row->product, 20).c_str(), &product, nullptr, 0, 0))
    return WarningF1F9("warn_product_missing") ? component_form_field("product") : -1;
  // Blank fields alone are filled here, so a description or model typed by the operator survives
  // the check. component_lookup differs: choosing another product there replaces both.
  if (blank_text(row->description, 40)) component_form_put(row->description, ProductDescription(row->product, 0));
  if (blank_text(row->model_number, 10)) component_form_put(row->model_number, ProductExtensionText(row->product));
  // The serial is looked up in stock just for products flagged 'S' and when a serial was entered.
  // A serial that is not found is a warning the operator can override, not a refusal.
  if (product.serial_flag[0] == 'S' && !blank_text(row->serial_number, 20) &&
      !SerialInStock(row->product, row->serial_number, 0, 0))
    return WarningF1F9("serial_missing") ? component_form_field("serial_number") : -1;
  return -1;
}

// The status rules; -1 or the field to go back to.
int component_form_status_check(rbincom_rec* row, component_change* change) {
  const char old_status = change->old_status[0];
  // With DA0476 a terminated component cannot leave 'T'. The old status is put back into the row
  // before returning, so the form shows 'T' again.
  if (UsingDA0476() && old_status == 'T' && row->component_status[0] != 'T') {
    fpopmsg("cannot_activate_com", 0);
    component_form_put(row->component_status, change->old_status);
    return component_form_field("component_status");
  }
  if (!CharCheck(InstalledStatuses(), row->component_status[0], "component_status", 0))
    return component_form_field("component_status");
  // What follows is for the step into 'T' under DA0476. A component that was 'T' already returns
  // here, so saving it again does not repeat the question.
  if (!UsingDA0476() || row->component_status[0] != 'T' || old_status == 'T') return -1;
  const std::string system = fit_text(row->key, 10);
  const int live = live_component_count(system.c_str());
  if (WarningF1F9("terminate_component")) return component_form_field("component_status");
  // A new main component is needed when the one being terminated is number 00001 and at least two
  // are live. With a live count of 1, or for component 00002, the termination goes on without an
  // exchange.
  if (live < 2 || fit_text(row->key + 10, 10) != fit_text("00001", 10)) return -1;
  // A result of 1 returns to the status field, and -1 records that the exchange renumbered the
  // component. Other results let the termination go on with renumbered false.
  const int chosen = main_component_choose(system.c_str());
  if (chosen == 1) return component_form_field("component_status");
  change->renumbered = chosen == -1;
  return -1;
}

// The narratives, the meter-card flag and the warranty; -1 or a field.
int codes_and_warranty_check(rbincom_rec* row, component_texts* texts) {
  // The narrative type depends on the status, so this relies on component_form_status_check having
  // accepted the status first.
  if (!narrative_check(status_type(row->component_status[0]), row->status_description, 1, 1))
    return component_form_field("status_description");
  if (!narrative_check("030", row->disposal_reason, 1, 1)) return component_form_field("disposal_reason");
  if (!narrative_check("033", row->meter_cycle, 1, 1)) return component_form_field("meter_cycle");
  if (!YesNoCheck(row->send_meter_card, "send_meter_card", 0)) return component_form_field("send_meter_card");
  const int failed = WarrantyCheck(row->warranty_start_date, &row->warranty_end_date, &row->warranty_term,
                                   &texts->warranty, 2);
  // WarrantyCheck gets the end date and the term by address and may change them. The texts are
  // therefore refilled from the row before returning, even when the check failed, so that form and
  // row agree.
  component_texts_fill(row, texts);
  return failed;
}

// Writes or rewrites the asset's link row to this component; false when
// the system or the link cannot be read or the link cannot be stored.
bool asset_link_write(const contract_maint_ctx* context, const rbincom_rec& row) {
  rbinsys_rec system{};
  // A missing system is tolerated: the link is still written, with an empty location as its
  // customer. Any other read error stops the link.
  if (!FileGetRow(rbinsys_file, 1, fit_text(row.key, 10).c_str(), &system, nullptr, 0, 0) &&
      *Geterrcode() != dbstatus::missing)
    return false;
  famastc_rec link{};
  std::memcpy(link.asset_no, AssetLinkKey(row.asset_no), sizeof link.asset_no);
  // Model and serial are padded to fixed widths of 10 and 20, always 30 characters together. Model
  // "AB1" with serial "77" gives "AB1", 7 spaces, "77" and 18 spaces.
  std::snprintf(link.model_serial, sizeof link.model_serial, "%-10.10s%-20.20s", row.model_number,
                row.serial_number);
  component_form_put(link.customer, system.location);
  component_form_put(link.system, fit_text(row.key, 10).c_str());
  component_form_put(link.component, fit_text(row.key + 10, 10).c_str());
  component_form_put(link.contract, context->contract);
  char key[121];
  std::snprintf(key, sizeof key, "%s", AssetLinkKey(row.asset_no));
  famastc_rec current{};
  if (FileRead(famastc_file, 2, "D", 1, key, 1, &current, 0)) {
    const bool rewritten = FileRewrite(famastc_file, 2, &link) != 0;
    // The status of the rewrite is kept across the unlock and put back, so the caller sees why the
    // rewrite failed and not the outcome of FileUnlock.
    const int status = *Geterrcode();
    FileUnlock(famastc_file, 2);
    *Geterrcode() = status;
    return rewritten;
  }
  // A new link is written just when the read said the row is missing. After any other read error
  // the link may exist, so the function reports failure instead.
  return *Geterrcode() == dbstatus::missing && FileWrite(famastc_file, 2, &link, 0) != 0;
}

}  // namespace

// The new asset's link is stored first and the old one deleted after it. If the deletion fails,
// the new link is already written, and the caller's transaction has to undo it.
const char* component_asset_links_store(const contract_maint_ctx* context, const rbincom_rec* row,
                                        const component_change* change, const char** asset) {
  *asset = nullptr;
  // Without the module or DA0476 there is nothing to store, and null counts as success.
  if (!SysKeyYes("FA_INSTAL", "10") || !UsingDA0476()) return nullptr;
  // An asset is let go when the component had one and now has none or another. From A100 to A200,
  // A200 is linked and A100's link deleted; from A100 to blank there is just the deletion; with
  // A100 unchanged its link is just rewritten.
  const bool let_go = !blank_text(change->old_asset, 14) &&
                      (blank_text(row->asset_no, 14) || fit_text(change->old_asset, 14) != fit_text(row->asset_no, 14));
  if (!blank_text(row->asset_no, 14) && !asset_link_write(context, *row)) {
    *asset = row->asset_no;
    return "asset_link_not_written";
  }
  if (let_go && !asset_link_delete(change->old_asset)) {
    *asset = change->old_asset;
    return "asset_link_not_deleted";
  }
  return nullptr;
}

namespace {

// The fixed-asset rules; -1 or the field to go back to.
int asset_check(rbincom_rec* row) {
  if (blank_text(row->asset_no, 14)) {
    if (WarningF1F9("warn_asset_blank")) return component_form_field("asset_no");
    return -1;
  }
  // The look-up has three outcomes. A failed read blocks the save, because it does not tell
  // whether the asset exists, while an absent asset is a warning that can be overridden.
  const FaLookUp on_file = asset_exists(row->asset_no);
  if (on_file == FaLookUp::failed) {
    fpopmsg("asset_unreadable", trimmed_right(fit_text(row->asset_no, 14)).c_str(), 0);
    return component_form_field("asset_no");
  }
  if (on_file == FaLookUp::absent && WarningF1F9("warn_asset_missing")) return component_form_field("asset_no");
  rbincom_rec other{};
  int first = 1;
  // Another component with the same asset blocks the save without a choice, and this loop does not
  // look at that component's status. The component's own stored row also carries the asset, so it
  // is skipped by its 20-character key.
  while (ComponentByAsset(3, fit_text(row->asset_no, 14).c_str(), &other, &first)) {
    if (std::strncmp(other.key, row->key, 20) == 0) continue;
    first = 1;
    fpopmsg("asset_installed", fit_text(other.key, 10).c_str(), fit_text(other.key + 10, 10).c_str(), 0);
    return component_form_field("asset_no");
  }
  return -1;
}

void pick_narrative(const char* type, char* code) { contract_narrative_pick(type, code); }

}  // namespace

// This overwrites every text from the row. Dates typed on the form but not yet taken into the row
// are lost unless component_texts_take runs first.
void component_texts_fill(const rbincom_rec* row, component_texts* texts) {
  DayToText(row->birth_date, texts->birth_date);
  DayToText(row->date_installed, texts->date_installed);
  DayToText(row->warranty_start_date, texts->warranty_start_date);
  DayToText(row->warranty_end_date, texts->warranty_end_date);
  DayToText(row->refurbished_date, texts->refurbished_date);
  DayToText(row->disposal_date, texts->disposal_date);
  warranty_term_display(&row->warranty_term, &texts->warranty);
}

// The six dates alone go back here. The count and unit of the warranty term stay in the texts
// until codes_and_warranty_check hands them to WarrantyCheck together with the row's term.
void component_texts_take(const component_texts* texts, rbincom_rec* row) {
  row->birth_date = TextToDay(texts->birth_date);
  row->date_installed = TextToDay(texts->date_installed);
  row->warranty_start_date = TextToDay(texts->warranty_start_date);
  row->warranty_end_date = TextToDay(texts->warranty_end_date);
  row->refurbished_date = TextToDay(texts->refurbished_date);
  row->disposal_date = TextToDay(texts->disposal_date);
}

// The fields are given the buffers of the row and the texts themselves, so both must stay in place
// for as long as the form uses the binding.
int component_fields_bind(rbincom_rec* row, component_texts* texts, int enquiry) {
  BoundFields& fields = bound();
  fields.start(enquiry);
  const auto add = [&](const char* name, int occurrence, char* buffer, const char* format) {
    fields.add(name, buffer, format, occurrence);
  };
  // The number in a format has to leave room for the terminator in its buffer: the D8 dates go
  // into texts of 9 characters.
  add("description", 0, row->description, "S40");
  add("model_number", 0, row->model_number, "S10");
  add("product", 0, row->product, "S20");
  add("component_status", 0, row->component_status, "U1");
  add("status_description", 0, row->status_description, "S10");
  add("serial_number", 0, row->serial_number, "S20");
  add("asset_no", 0, row->asset_no, "S14");
  add("warehouse", 0, row->warehouse, "S2");
  add("birth_date", 0, texts->birth_date, "D8");
  add("date_installed", 0, texts->date_installed, "D8");
  add("warranty_start_date", 0, texts->warranty_start_date, "D8");
  add("warranty_end_date", 0, texts->warranty_end_date, "D8");
  add("warranty_term", 0, texts->warranty.count, CountInputFormat());
  add("warranty_term_mess", 0, texts->warranty.unit, "S78");
  add("refurbished_date", 0, texts->refurbished_date, "D8");
  add("disposal_date", 0, texts->disposal_date, "D8");
  add("disposal_reason", 0, row->disposal_reason, "S10");
  static const char* const analysis[] = {"analysis_code1", "analysis_code2", "analysis_code3",
                                         "analysis_code4", "analysis_code5", "analysis_code6"};
  // The analysis codes are six fields with names of their own, whereas the location lines further
  // down are one field name with occurrences 1 to 4.
  for (int i = 0; i < 6; ++i) add(analysis[i], 0, row->analysis_code[i], "S10");
  add("version_number", 0, row->version_number, "S10");
  add("send_meter_card", 0, row->send_meter_card, "U1");
  add("meter_cycle", 0, row->meter_cycle, "S10");
  for (int line = 0; line < 4; ++line) add("detail_location", line + 1, row->detail_location[line], "S32");
  return fields.count();
}

int component_validate(rbincom_rec* row, component_texts* texts, component_change* change) {
  // The texts go into the row first, because the checks below work on the row's day numbers.
  component_texts_take(texts, row);
  // This runs before the model check because product_check may fill a blank model number, which
  // model_check then tests.
  if (SysKeyYes("ST_INSTAL", "10"))
    if (const int failed = product_check(row); failed >= 0) return failed;
  if (!model_check(row->model_number, 2, nullptr)) return component_form_field("model_number");
  // The status comes before the codes, whose narrative type it selects.
  if (const int failed = component_form_status_check(row, change); failed >= 0) return failed;
  if (const int failed = codes_and_warranty_check(row, texts); failed >= 0) return failed;
  if (SysKeyYes("FA_INSTAL", "10"))
    if (const int failed = asset_check(row); failed >= 0) return failed;
  return -1;
}

bool model_warranty_copy(rbincom_rec* row) {
  rbmod_rec model{};
  // When the model cannot be read the row is left untouched. Otherwise both dates and the term are
  // replaced, including values the component already had.
  if (!FileGetRow(rbmod_file, 1, fit_text(row->model_number, 10).c_str(), &model, nullptr, 0, 0)) return false;
  row->warranty_start_date = model.warranty_start_date;
  row->warranty_end_date = model.warranty_end_date;
  row->warranty_term = model.warranty_term;
  return true;
}

int component_lookup(const char* form, rbincom_rec* row, component_texts* texts) {
  (void)form;
  const std::string name = bound().current();
  const bool stock = SysKeyYes("ST_INSTAL", "10") != 0;
  if (name == "product") {
    if (!stock) {
      fpopmsg("st_not_installed", 0);
      return 0;
    }
    // The browse works on a copy, so the choice can be compared with the row. Choosing the same
    // product again leaves an edited description and model alone.
    char chosen[21];
    component_form_put(chosen, row->product);
    if (product_browse_choose(chosen) && fit_text(chosen, 20) != fit_text(row->product, 20)) {
      component_form_put(row->product, chosen);
      component_form_put(row->description, ProductDescription(row->product, 0));
      component_form_put(row->model_number, ProductExtensionText(row->product));
    }
  } else if (name == "model_number") {
    // The refill after the browse rewrites all date texts, so the typed dates are first saved into
    // the row. Without this, an installation date just typed would fall back to the row's older
    // value.
    component_texts_take(texts, row);
    if (model_browse(row->model_number, 0) && model_warranty_copy(row)) component_texts_fill(row, texts);
  } else if (name == "status_description") {
    // An invalid status has no narrative type to browse, so the cursor is sent to the status
    // field. This is the one look-up that returns something other than 0.
    if (!CharCheck(InstalledStatuses(), row->component_status[0], "component_status", 0))
      return component_form_field("component_status");
    pick_narrative(status_type(row->component_status[0]), row->status_description);
  } else if (name == "serial_number") {
    stock_rec product{};
    if (!stock) {
      // The conditions run in the order they depend on each other: the stock module, then a
      // readable product, then its serial flag, and the serial browse last.
      fpopmsg("st_not_installed", 0);
    } else if (blank_text(row->product, 20) ||
               !FileGetRow(stock_file, 2, fit_text(row->product, 20).c_str(), &product, nullptr, 0, 0)) {
      fpopmsg("invalid_product", 0);
    } else if (product.serial_flag[0] != 'S') {
      fpopmsg("not_serial_product", 0);
    } else {
      serial_number_browse(row->serial_number, row->product);
    }
  } else if (name == "disposal_reason") {
    pick_narrative("030", row->disposal_reason);
  } else if (name == "meter_cycle") {
    pick_narrative("033", row->meter_cycle);
  } else if (name == "warranty_term_mess") {
    char code[4] = "";
    // The pick changes the unit text and leaves the count and the row's term as they are; the term
    // is settled when the component is validated.
    if (PeriodUnitPick(code, 0)) component_form_put(texts->warranty.unit, PeriodUnitText(code));
  } else if (name == "asset_no") {
    if (!SysKeyYes("FA_INSTAL", "10"))
      fpopmsg("fa_not_installed", 0);
    else
      asset_browse(row->asset_no, fit_text(row->key, 10).c_str());
  } else {
    fpopmsg("no_browse", 0);
  }
  return 0;
}
