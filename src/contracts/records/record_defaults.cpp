// Defaults of new contract rows from their forms and related rows.
#include "src/contracts/records/record_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/field_checks.h"
#include "src/datafile/dictionary/record_defaults.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Clears the row and, with a form, takes the form's initial values of the
// dictionary table's columns from the first column given on.
template <class Row>
void start_row(Row* row, const char* table, const char* form, int first_column) {
  *row = Row{};
  // Runs after the clearing, and callers set the key after this, so a form's initial values cannot
  // replace the key. Columns before first_column stay cleared, as does the whole row when no form
  // is given.
  if (form && *form) DdInitRecord(table, form, row, first_column, 1);
}

template <std::size_t N>
void put_key(char (&field)[N], const char* key) {
  // Writes no terminator and leaves the rest of the field untouched, so it relies on the row
  // having been cleared. At most N - 1 bytes are copied, which keeps the last byte zero.
  std::memcpy(field, key, std::min(std::strlen(key), N - 1));
}

template <std::size_t N>
void set_flag(char (&flag)[N], const char* form, const char* field) {
  // Copies the letter and its terminator at once, because the next flag reuses the same static
  // buffer. Without a form the flag stays a zero byte, which blank_zero in the display texts
  // treats like "Y".
  if (form && *form) std::memcpy(flag, DefaultBlankFlag(form, field), 2);
}

template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
  // Unlike put_key, this empties the field first, so the tail of a longer initial value from the
  // form cannot remain behind the new text. A null text leaves the field empty.
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

}  // namespace

void ContractDefaults(const char* contract, rbconth_rec* row, const char* form) {
  start_row(row, "rb_contract", form, 1);
  // The number alone cannot tell an empty initial value from a typed one: an initial "0" gives
  // "N", an empty one "Y". It must follow start_row, which would clear the flag again.
  set_flag(row->discount_blank, form, "discount_percent");
  put_key(row->contract, fit_text(contract, keywidth::contract).c_str());
  // Type and renewal status are set after the form's initial values and therefore override them.
  set_text(row->contract_type, "S");
  set_text(row->renewal_status, "N");
}

void AuthUserDefaults(const char* contract, const char* user, rbcontu_rec* row, const char* form) {
  start_row(row, "rb_auth_user", form, 2);
  put_key(row->key, AuthUserKey(contract, user));
}

void ContractCoverageDefaults(const char* contract, const char* group, rbcontc_rec* row,
                              const rbcovgp_rec* group_row, const char* form) {
  start_row(row, "rb_con_coverage", form, 2);
  put_key(row->key, ContractCoverageKey(contract, group));
  // Without a group row the dates keep the form's initial values; with one they are replaced, even
  // by 0.
  if (group_row) {
    row->effective_from = group_row->effective_from;
    row->effective_to = group_row->effective_to;
  }
}

void CoverageGroupDefaults(const char* coverage_contract, const char* group, rbcovgp_rec* row, const char* form) {
  start_row(row, "rb_coverage", form, 2);
  put_key(row->key, CoverageGroupKey(coverage_contract, group));
}

void ActivityDefaults(const char* coverage_contract, const char* group, const char* activity, rbact_rec* row,
                      const char* form) {
  start_row(row, "rb_activity", form, 3);
  put_key(row->key, ActivityKey(coverage_contract, group, activity));
}

void ChargeDefaults(const char* coverage_contract, const char* group, const char* charge, rbcharg_rec* row,
                    const char* form) {
  start_row(row, "rb_charge", form, 3);
  set_flag(row->discount_blank, form, "discount_percent");
  set_flag(row->charge_quantity_blank, form, "charge_quantity");
  put_key(row->key, ChargeKey(coverage_contract, group, charge));
}

void PriceCategoryDefaults(const char* coverage_contract, const char* group, const char* charge,
                           const char* category, long date, rbprcat_rec* row, const char* form) {
  start_row(row, "rb_price_category", form, 5);
  put_key(row->key, PriceCategoryKey(coverage_contract, group, charge, category, date));
  rballpc_rec allowed{};
  // When the category is not among the allowed ones, the description stays as start_row left it.
  if (FileGetRow(rballpc_file, 1, AllowedCategoryKey(coverage_contract, group, category), &allowed, nullptr, 0, 0))
    std::memcpy(row->description, allowed.description, sizeof row->description);
  rbprcat_rec existing{};
  // A first of 1 starts the scan from the beginning. One call is enough, since only the first row
  // found serves as the pattern.
  int first = 1;
  // The date is not part of this search, so a new row for a later date still takes its allowance
  // period, band type and price basis from the first row of the same category. For the first row
  // of a category nothing is found and the form's values remain.
  if (PriceCategoryNext(1, coverage_contract, group, charge, category, &existing, &first)) {
    row->allow_period = existing.allow_period;
    std::memcpy(row->band_type, existing.band_type, sizeof row->band_type);
    std::memcpy(row->price_basis_code, existing.price_basis_code, sizeof row->price_basis_code);
  }
}

void AllowedCategoryDefaults(const char* coverage_contract, const char* group, const char* category,
                             rballpc_rec* row) {
  *row = rballpc_rec{};
  put_key(row->key, AllowedCategoryKey(coverage_contract, group, category));
}

void SystemDefaults(const char* system, const char* customer, rbinsys_rec* row, const char* form) {
  start_row(row, "rb_system", form, 1);
  put_key(row->system, fit_text(system, keywidth::system).c_str());
  // A null customer leaves both location and owner empty, whatever the form supplied.
  set_text(row->location, customer);
  set_text(row->owner, customer);
}

void UsageTypeDefaults(const char* usage_type, rbutype_rec* row) {
  *row = rbutype_rec{};
  put_key(row->usage_type, fit_text(usage_type, keywidth::usage_type).c_str());
}

void ModelDefaults(const char* model, rbmod_rec* row) {
  *row = rbmod_rec{};
  put_key(row->model, fit_text(model, keywidth::model).c_str());
}

void ModelUsageDefaults(const char* model, const char* usage_type, rbausm_rec* row, const char* form) {
  start_row(row, "rb_allowed_usage", form, 2);
  put_key(row->key, ModelUsageKey(model, usage_type));
}

void AllowedItemDefaults(const char* model, const char* usage_type, const char* item_sequence, rbaism_rec* row,
                         const char* form) {
  start_row(row, "rb_allowed_item", form, 2);
  // The sequence arrives as text but the key is built from a number: "12.5" becomes 12.5, while a
  // null or non-numeric text becomes 0.
  put_key(row->key, AllowedItemKey(model, usage_type, item_sequence ? std::atof(item_sequence) : 0));
}

void ComponentDefaults(const char* system, const char* component, rbincom_rec* row, const rbinsys_rec* system_row,
                       const char* form) {
  start_row(row, "rb_component", form, 1);
  put_key(row->key, SystemComponentKey(system, component));
  // The key is already set here, so without a system row the component is still complete with its
  // form values.
  if (!system_row) return;
  // These are copies taken once: they replace the form's initial values, even with zeros, and a
  // later change to the system row does not reach this component through them.
  row->birth_date = system_row->birth_date;
  row->date_installed = system_row->date_installed;
  row->warranty_start_date = system_row->warranty_start_date;
  row->warranty_end_date = system_row->warranty_end_date;
  row->warranty_term = system_row->warranty_term;
  row->disposal_date = system_row->disposal_date;
  // The sizes are those of the component's fields, so the system's fields must be at least as
  // long.
  std::memcpy(row->component_status, system_row->system_status, sizeof row->component_status);
  std::memcpy(row->status_description, system_row->status_description, sizeof row->status_description);
  std::memcpy(row->detail_location, system_row->detail_location, sizeof row->detail_location);
}

void SectionDefaults(const char* contract, const char* user, const char* group, rbconts_rec* row,
                     const char* form) {
  start_row(row, "rb_con_section", form, 1);
  set_flag(row->discount_blank, form, "discount_percent");
  // The form fills from column 1 here, so the key has to be written last to prevail over any
  // initial value in its columns.
  put_key(row->key, SectionKey(contract, user, group));
}

void EquipmentDefaults(const char* contract, const char* user, const char* group, const char* system,
                       const char* component, rbcoveq_rec* row, const char* form) {
  start_row(row, "rb_equipment", form, 1);
  set_flag(row->discount_blank, form, "discount_percent");
  put_key(row->key, CoveredEquipmentKey(contract, user, group, system, component));
}

// Sets no key and no blank flag; columns 1 to 6 stay cleared for the caller to fill.
void UsageDefaults(rbuhist_rec* row, const char* form) { start_row(row, "rb_usage", form, 7); }
