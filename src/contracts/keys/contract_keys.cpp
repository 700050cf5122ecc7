// Key builders of the contract tables and the high ends of key ranges.
#include "src/contracts/keys/contract_keys.h"

#include <cstdio>

#include "platform/core/values/strings.h"
#include "src/contracts/keys/key_parts.h"

namespace w = keywidth;

// The pattern of all the builders: the buffer has the sum of the widths and one byte for the
// terminator, here 15 + 8 + 1 = 24, and the parts are added in key order. Being static, the result
// outlives the call but is overwritten by the next call, so copy it to keep two keys of one kind.
const char* AuthUserKey(const char* contract, const char* user) {
  static char key[w::contract + w::user + 1];
  return KeyParts().text(contract, w::contract).text(user, w::user).into(key, sizeof key);
}

const char* CoverageGroupKey(const char* coverage_contract, const char* group) {
  static char key[w::contract + w::group + 1];
  return KeyParts().text(coverage_contract, w::contract).text(group, w::group).into(key, sizeof key);
}

// The layout equals that of CoverageGroupKey, but the buffer is separate, so a key for the
// contract and one for its coverage contract can be held at the same time.
const char* ContractCoverageKey(const char* contract, const char* group) {
  static char key[w::contract + w::group + 1];
  return KeyParts().text(contract, w::contract).text(group, w::group).into(key, sizeof key);
}

// The user stands between contract and group, so the group starts at 23 here and not at 15 as in
// the coverage keys.
const char* SectionKey(const char* contract, const char* user, const char* group) {
  static char key[w::contract + w::user + w::group + 1];
  return KeyParts().text(contract, w::contract).text(user, w::user).text(group, w::group).into(key, sizeof key);
}

const char* ActivityKey(const char* coverage_contract, const char* group, const char* activity) {
  static char key[w::contract + w::group + w::activity + 1];
  return KeyParts()
      .text(coverage_contract, w::contract)
      .text(group, w::group)
      .text(activity, w::activity)
      .into(key, sizeof key);
}

// The first 25 characters are those of CoverageGroupKey, so the charges of one group lie together
// in key order.
const char* ChargeKey(const char* coverage_contract, const char* group, const char* charge) {
  static char key[w::contract + w::group + w::charge + 1];
  return KeyParts()
      .text(coverage_contract, w::contract)
      .text(group, w::group)
      .text(charge, w::charge)
      .into(key, sizeof key);
}

namespace {

// The common front of the price category and price band keys, returned by value so that
// PriceBandKey can add its band. Its length is 15 + 10 + 10 + 10 + 6 = 51, which is the offset
// ExtractPriceBand uses for file 112.
KeyParts category_parts(const char* coverage_contract, const char* group, const char* charge, const char* category,
                        long date) {
  KeyParts parts;
  parts.text(coverage_contract, w::contract).text(group, w::group).text(charge, w::charge);
  parts.text(category, w::category).date(date);
  return parts;
}

// The parts of category_parts behind a run number of 10, which moves each of them by 10: the
// contract starts at 10 and the date at 55. The run goes through number_text, so it is formatted
// as a number and not as plain text.
KeyParts increase_parts(const char* run_number, const char* contract, const char* group, const char* charge,
                        const char* category, long date) {
  KeyParts parts;
  parts.number_text(run_number, w::increase_run).text(contract, w::contract).text(group, w::group);
  parts.text(charge, w::charge).text(category, w::category).date(date);
  return parts;
}

// Shared by UsageKey and ActualChargeUsageKey, which keeps the two layouts the same; a part added
// here changes both and needs larger buffers there.
KeyParts usage_parts(const char* contract, const char* user, const char* group, const char* system,
                     const char* component, const char* usage_type, double sequence) {
  KeyParts parts;
  parts.text(contract, w::contract).text(user, w::user).text(group, w::group).text(system, w::system);
  parts.text(component, w::component).text(usage_type, w::usage_type).sequence(sequence, w::usage_sequence);
  return parts;
}

}  // namespace

const char* PriceCategoryKey(const char* coverage_contract, const char* group, const char* charge,
                             const char* category, long date) {
  static char key[w::contract + w::group + w::charge + w::category + w::date + 1];
  return category_parts(coverage_contract, group, charge, category, date).into(key, sizeof key);
}

const char* PriceBandKey(const char* coverage_contract, const char* group, const char* charge,
                         const char* category, long date, const char* band) {
  static char key[w::contract + w::group + w::charge + w::category + w::date + w::band + 1];
  // The band comes last, so the bands of one dated price are neighbours. number_text puts a band
  // such as "5" at the right of its 3 places, which makes 5 sort before 10; as left-justified text
  // "10" would come first.
  return category_parts(coverage_contract, group, charge, category, date)
      .number_text(band, w::band)
      .into(key, sizeof key);
}

// The category follows the group directly, with no charge between them, so it starts at 25 and not
// at 35 as in the price keys.
const char* AllowedCategoryKey(const char* coverage_contract, const char* group, const char* category) {
  static char key[w::contract + w::group + w::category + 1];
  return KeyParts()
      .text(coverage_contract, w::contract)
      .text(group, w::group)
      .text(category, w::category)
      .into(key, sizeof key);
}

// The key has 15 + 8 + 10 + 10 + 10 = 53 characters. System and component have the same width, so
// swapping them would still give a well-formed key, but of another row.
const char* CoveredEquipmentKey(const char* contract, const char* user, const char* group, const char* system,
                                const char* component) {
  static char key[w::contract + w::user + w::group + w::system + w::component + 1];
  return KeyParts()
      .text(contract, w::contract)
      .text(user, w::user)
      .text(group, w::group)
      .text(system, w::system)
      .text(component, w::component)
      .into(key, sizeof key);
}

const char* SystemComponentKey(const char* system, const char* component) {
  static char key[w::system + w::component + 1];
  return KeyParts().text(system, w::system).text(component, w::component).into(key, sizeof key);
}

// Same parts as SystemComponentKey in a buffer of its own, so a call for one table leaves the key
// of the other intact.
const char* EquipmentSystemKey(const char* system, const char* component) {
  static char key[w::system + w::component + 1];
  return KeyParts().text(system, w::system).text(component, w::component).into(key, sizeof key);
}

const char* UsageKey(const char* contract, const char* user, const char* group, const char* system,
                     const char* component, const char* usage_type, double sequence) {
  // 15 + 8 + 10 + 10 + 10 + 10 + 6 = 69 characters and the terminator. The size is written out, so
  // it has to follow any change of the widths.
  static char key[70];
  return usage_parts(contract, user, group, system, component, usage_type, sequence).into(key, sizeof key);
}

// The same text as UsageKey gives for the same arguments, in a second buffer, so both can be in
// use at once.
const char* ActualChargeUsageKey(const char* contract, const char* user, const char* group, const char* system,
                                 const char* component, const char* usage_type, double sequence) {
  static char key[70];
  return usage_parts(contract, user, group, system, component, usage_type, sequence).into(key, sizeof key);
}

const char* ActualChargeKey(const char* contract, const char* user, const char* group, const char* charge,
                            const char* system, const char* equipment_component, const char* component,
                            double number) {
  // 15 + 8 + 5 * 10 + 5 = 78 characters and the terminator. The number starts at 73, where
  // ExtractActualNumber looks for it.
  static char key[79];
  KeyParts parts;
  parts.text(contract, w::contract).text(user, w::user).text(group, w::group).text(charge, w::charge);
  // The equipment component goes in before the component, at 53 and 63; the extractors for file
  // 126 rely on this order.
  parts.text(system, w::system).text(equipment_component, w::component).text(component, w::component);
  return parts.sequence(number, w::actual_number).into(key, sizeof key);
}

const char* ModelUsageKey(const char* model, const char* usage_type) {
  static char key[w::model + w::usage_type + 1];
  return KeyParts().text(model, w::model).text(usage_type, w::usage_type).into(key, sizeof key);
}

// The sequence starts at 20, behind the whole ModelUsageKey, so the items of one model and usage
// type follow each other.
const char* AllowedItemKey(const char* model, const char* usage_type, double sequence) {
  static char key[w::model + w::usage_type + w::item_sequence + 1];
  return KeyParts()
      .text(model, w::model)
      .text(usage_type, w::usage_type)
      .sequence(sequence, w::item_sequence)
      .into(key, sizeof key);
}

// The date stands before the usage type, so the readings of one component are ordered by date
// first; the usage type starts at 26.
const char* MeterKey(const char* system, const char* component, long date, const char* usage_type) {
  static char key[w::system + w::component + w::date + w::usage_type + 1];
  return KeyParts()
      .text(system, w::system)
      .text(component, w::component)
      .date(date)
      .text(usage_type, w::usage_type)
      .into(key, sizeof key);
}

// Both parts are numbers formatted to 10, so the run is the first 10 characters; MeterCardRead
// cuts it out there for its filter.
const char* MeterCardKey(double run_number, double meter_card) {
  static char key[w::run_number + w::meter_card + 1];
  return KeyParts().sequence(run_number, w::run_number).sequence(meter_card, w::meter_card).into(key, sizeof key);
}

const char* ComponentHistoryKey(const char* system, const char* component, long date, double sequence) {
  static char key[w::system + w::component + w::date + w::history_sequence + 1];
  // With date -1 the date part becomes 999999, the highest six digits, while the sequence is still
  // the caller's. A date of 0 is not replaced.
  return KeyParts()
      .text(system, w::system)
      .text(component, w::component)
      .date(date < 0 ? 999999L : date)
      .sequence(sequence, w::history_sequence)
      .into(key, sizeof key);
}

// Model and serial touch, with the serial at 10. ComponentBySerial puts a blank between them for
// its own key, so this text cannot serve as that key unchanged.
const char* ModelSerialKey(const char* model, const char* serial) {
  static char key[w::model + w::serial + 1];
  return KeyParts().text(model, w::model).text(serial, w::serial).into(key, sizeof key);
}

const char* WarningKey(const char* run_number, double sequence) {
  static char key[w::run_number + w::warning_sequence + 1];
  // The run number goes in as text, unlike in MeterCardKey, so the caller's spacing in it counts.
  return KeyParts().text(run_number, w::run_number).sequence(sequence, w::warning_sequence).into(key, sizeof key);
}

const char* IncreaseCategoryKey(const char* run_number, const char* contract, const char* group,
                                const char* charge, const char* category, long date) {
  static char key[w::increase_run + w::contract + w::group + w::charge + w::category + w::date + 1];
  return increase_parts(run_number, contract, group, charge, category, date).into(key, sizeof key);
}

const char* IncreaseBandKey(const char* run_number, const char* contract, const char* group, const char* charge,
                            const char* category, long date, const char* band) {
  // 61 characters of increase_parts and a band of 3 make 64, and the terminator 65; the band
  // starts at 61, as ExtractPriceBand expects for file 162.
  static char key[w::increase_run + w::contract + w::group + w::charge + w::category + w::date + w::band + 1];
  return increase_parts(run_number, contract, group, charge, category, date)
      .number_text(band, w::band)
      .into(key, sizeof key);
}

const char* DatedSuffixKey(const char* text, long date) {
  static char key[128];
  // The text is not padded, so a category must already fill its 10 places for the file -1
  // extractors to find the date at 10. Date 101 is added as "000101"; six is a minimum, so a
  // longer number takes more room. A null text counts as empty.
  std::snprintf(key, sizeof key, "%s%0*ld", text ? text : "", 6, date);
  return key;
}

// Serves the upper end of a key range: a missing limit becomes the high text, so that nothing is
// cut off. A text made of blanks is not empty and is kept. Longer texts are cut to the width,
// shorter ones are not padded, and the text must not overlap the destination.
char* HighIfBlank(char* destination, const char* text, int width) {
  std::snprintf(destination, static_cast<std::size_t>(width) + 1, "%s",
                text && *text ? text : HighChar(width));
  return destination;
}

// The buffer is separate from those of the other parts, so the high ends of several parts can be
// arguments of one key builder call. A second call here replaces the first result.
const char* HighIfBlankContract(const char* text) {
  static char high[w::contract + 1];
  return HighIfBlank(high, text, w::contract);
}

const char* HighIfBlankUser(const char* text) {
  static char high[w::user + 1];
  return HighIfBlank(high, text, w::user);
}

// Group, charge, system, component and category are all 10 wide but do not share a buffer; with
// one buffer, the group and charge passed to ChargeKey would be the same text.
const char* HighIfBlankGroup(const char* text) {
  static char high[w::group + 1];
  return HighIfBlank(high, text, w::group);
}

const char* HighIfBlankCharge(const char* text) {
  static char high[w::charge + 1];
  return HighIfBlank(high, text, w::charge);
}

const char* HighIfBlankSystem(const char* text) {
  static char high[w::system + 1];
  return HighIfBlank(high, text, w::system);
}

const char* HighIfBlankComponent(const char* text) {
  static char high[w::component + 1];
  return HighIfBlank(high, text, w::component);
}

// The result can go straight into PriceCategoryKey or AllowedCategoryKey as the last category of a
// range.
const char* HighIfBlankCategory(const char* text) {
  static char high[w::category + 1];
  return HighIfBlank(high, text, w::category);
}
