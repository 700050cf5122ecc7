// Display of the contract context's key fields and their descriptions.
#include "src/contracts/forms/context_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Shows the context's keys on a form as display-only fields, with descriptions for keys that are
// filled in. ContextKeyFields copies the values into one static set of texts, and FieldBinder
// numbers and binds those buffers in turn before putting them out together. Descriptions come from
// rows the context holds; for the group and the charge the held row is first compared with the
// current key. A later call overwrites the texts bound by an earlier one.
bool set(const char* part) { return _scomp(part, "") != 0; }

class FieldBinder {
 public:
  explicit FieldBinder(const char* form) : form_(form) {}

  // The number is raised before use, so fields count from 1 and count_ is always the number bound
  // so far.
  void bind(const char* field, char* buffer, const char* format) {
    AccessScreen(bindkind::display, nullptr, nullptr, ++count_, field, 1, buffer, format, 0, 0);
  }
  // Binds a description when the form has its field.
  void describe(const char* field, char* buffer, const char* value) {
    // A field the form lacks is passed over before a number is taken, which keeps the numbering
    // without gaps.
    if (FieldExistence(Getc_appid(), form_, field) <= 0) return;
    // The size is fixed at 41, so a buffer passed here must hold 40 characters and the terminator.
    std::snprintf(buffer, 41, "%s", value);
    bind(field, buffer, std::strcmp(field, "customer_name") == 0 ? "S32" : "S40");
  }
  // Puts out as many fields as were bound, so it has to follow the last bind.
  void show() const { newput(count_); }

 private:
  const char* form_;
  int count_ = 0;
};

// The bound texts stay in place for as long as the form shows them.
struct ContextTexts {
  char order_number[11], contract[16], coverage_contract[16], coverage_group[11], activity[21], charge[11];
  char price_category[11], effective_from[9], system[11], component[11], customer[9];
  char customer_name[41], group_description[41], contract_description[41], system_description[41];
  char charge_description[41];
};

}  // namespace

void ContextKeyFields(const char* form, const contract_maint_ctx* context) {
  static ContextTexts texts;
  texts = ContextTexts{};
  useform(form);
  FieldBinder fields(form);
  // Copies a value and returns its buffer, so that it can be bound in the same call. The size is
  // given by hand and must match the array in ContextTexts.
  const auto keep = [](char* buffer, std::size_t size, const char* value) {
    std::snprintf(buffer, size, "%s", value);
    return buffer;
  };
  fields.bind("order_number", keep(texts.order_number, 11, context->order_number), "S10");
  fields.bind("contract_number", keep(texts.contract, 16, context->contract), "S15");
  fields.bind("coverage_contract", keep(texts.coverage_contract, 16, context->coverage_contract), "S15");
  fields.bind("coverage_group", keep(texts.coverage_group, 11, context->coverage_group), "S10");
  fields.bind("activity_number", keep(texts.activity, 21, context->activity), "S20");
  fields.bind("charge_number", keep(texts.charge, 11, context->charge), "S10");
  fields.bind("price_category", keep(texts.price_category, 11, context->price_category), "S10");
  // The date shown is the price category's, not the effective date in the contract header.
  fields.bind("effective_from", datconv(texts.effective_from, context->price_category_date), "D8");
  fields.bind("system_number", keep(texts.system, 11, context->system), "S10");
  fields.bind("component_number", keep(texts.component, 11, context->component), "S10");
  fields.bind("customer", keep(texts.customer, 9, context->customer), "S8");
  if (set(context->customer))
    fields.describe("customer_name", texts.customer_name, CustomerName(context->customer, 0));
  if (set(context->coverage_group)) {
    // The held row may belong to another group, so its group code is cut from the key, behind the
    // contract, and compared. If it differs, the description is looked up instead.
    const std::string held(context->coverage_group_row.key + keywidth::contract, keywidth::group);
    const bool held_is_current = _scomp(held.c_str(), context->coverage_group) == 0;
    fields.describe("cg_description", texts.group_description,
                    held_is_current ? context->coverage_group_row.description
                                    : CoverageGroupDescription(context->coverage_contract, context->coverage_group, 0));
  }
  // Both cases share one buffer and the header's description; only the form field differs, and the
  // contract takes precedence over the coverage contract.
  if (set(context->contract))
    fields.describe("contract_description", texts.contract_description, context->header.description);
  else if (set(context->coverage_contract))
    fields.describe("cov_cont_description", texts.contract_description, context->header.description);
  if (set(context->system))
    fields.describe("system_description", texts.system_description, context->system_row.description);
  if (set(context->charge)) {
    const std::string current = ChargeKey(context->coverage_contract, context->coverage_group, context->charge);
    const char* description = context->charge_row.description;
    rbcharg_rec charge{};
    // Only the group and charge parts are compared; the contract at the front of the key is left
    // out.
    if (std::strncmp(context->charge_row.key + keywidth::contract, current.c_str() + keywidth::contract,
                     keywidth::group + keywidth::charge) != 0) {
      // If the charge cannot be read, the fields bound so far are still shown, just without its
      // description.
      if (!FileGetRow(rbcharg_file, 1, current.c_str(), &charge, nullptr, 0, 0)) {
        fields.show();
        return;
      }
      // The pointer leads into the local row, which is declared outside this block so that it
      // still exists when describe copies the text.
      description = charge.description;
    }
    fields.describe("charge_description", texts.charge_description, description);
  }
  fields.show();
}
