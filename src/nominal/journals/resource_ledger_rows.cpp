// The definitions of the resource-ledger rows of the postings. A summary
// row holds its keys one after the other (each with an end byte), then its
// four amounts.
#include "src/nominal/journals/resource_ledger_rows.h"

#include <memory>

#include "platform/core/dictionary/dictionary.h"

namespace {

using part = resource_key_part;

// Registers the layouts of two small group tables and generates those of the summary tables from
// short descriptions. resource_summary turns a grouping and a period into lists of key parts, the
// methods of resource_summary_kind turn the lists into byte offsets, and
// resource_summary_definition turns both into columns and keys. The postings build their key texts
// and rows from the same lists, so changing a part or a width here alters the stored layout and
// the posting together.
const dictionary::Registration rlrg_definition({
    rlrg_file, "rlrg", "rlrg.m", "RLFILESDD", "Resource groups", 'S', sizeof(rlrg_rec),
    {DICTIONARY_FIELD_CHARS("group", 1, rlrg_rec, group), DICTIONARY_FIELD("description", 1, rlrg_rec, description)},
    {{"rlrg_key", {"group"}, true}},
    {}});

const dictionary::Registration preg_definition({
    preg_file, "preg", "preg.m", "PRFILESDD", "Expense groups", 'S', sizeof(preg_rec),
    {DICTIONARY_FIELD_CHARS("group", 1, preg_rec, group), DICTIONARY_FIELD("description", 1, preg_rec, description)},
    {{"preg_key", {"group"}, true}},
    {}});

// The width of the key text alone; key_offset adds the end byte.
int resource_key_width(const std::vector<std::pair<part, int>>& parts) {
  int width = 0;
  for (const auto& p : parts) width += p.second;
  return width;
}

// The keys of a summary from key 1: the resource pair has key 2 without
// the resource group and key 3 with the resource before the group and no
// type; the other pairs also have those three with their grouping code
// first and the project second.
resource_summary_kind resource_summary(int file, const char* table, std::pair<part, int> grouping,
                                       part period, int period_width, bool with_calendar) {
  const std::pair<part, int> project{part::project, 20}, calendar{part::calendar, 10},
      group{part::resource_group, 10}, type{part::resource_type, 10}, resource{part::resource, 10},
      unit{part::unit, 10}, when{period, period_width};
  const auto build = [&](bool grouping_first, int variant) {
    std::vector<std::pair<part, int>> k;
    // A width of 0 marks a pair without a grouping code, so the part named with it is not added to
    // the key.
    if (grouping.second == 0) {
      k.push_back(project);
    } else if (grouping_first) {
      k.push_back(grouping);
      k.push_back(project);
    } else {
      k.push_back(project);
      k.push_back(grouping);
    }
    if (with_calendar) k.push_back(calendar);
    // For rlrp.m this variant gives 20 + 10 + 40 + 5 = 75 characters with the period; variants 2
    // and 3 give 65.
    if (variant == 1) k.insert(k.end(), {group, type, resource, unit});
    if (variant == 2) k.insert(k.end(), {type, resource, unit});
    if (variant == 3) k.insert(k.end(), {resource, group, unit});
    k.push_back(when);
    return k;
  };
  resource_summary_kind kind{file, table, {build(false, 1), build(false, 2), build(false, 3)}};
  // These become keys 4 to 6. They must follow the first three, because the row stores keys in
  // list order and the postings find a row by key 1.
  if (grouping.second != 0)
    for (int variant = 1; variant <= 3; ++variant) kind.keys.push_back(build(true, variant));
  return kind;
}

// The dictionary definition of a summary, made from its kind.
std::unique_ptr<dictionary::Registration> resource_summary_definition(const resource_summary_kind& kind) {
  dictionary::TableDefinition def;
  def.file_number = kind.file;
  // "rlrp.m" gives "rlrp", and from it the key names "rlrp_key1", "rlrp_key2" and so on.
  def.name = std::string(kind.table).substr(0, 4);
  def.file = kind.table;
  def.directory_key = "RLFILESDD";
  def.description = "Resource summaries";
  def.record_length = kind.row_size();
  for (std::size_t k = 0; k < kind.keys.size(); ++k) {
    const std::string column = "key" + std::to_string(k + 1);
    // Each key is one character column over its joined parts, so the dictionary has no column for
    // a single part.
    def.columns.push_back({column, 1, kind.key_offset(k), resource_key_width(kind.keys[k])});
    def.keys.push_back({def.name + "_key" + std::to_string(k + 1), {column}, k == 0});
  }
  const char* amounts[] = {"own_quantity", "sub_quantity", "own_value", "sub_value"};
  // For rlrp.m these columns lie at 208, 216, 224 and 232, in a row of 240 bytes.
  for (int i = 0; i < 4; ++i)
    def.columns.push_back({amounts[i], 5, kind.amounts_offset() + 8 * i, 8, 6});
  return std::make_unique<dictionary::Registration>(def);
}

const std::vector<std::unique_ptr<dictionary::Registration>> resource_summary_definitions = [] {
  std::vector<std::unique_ptr<dictionary::Registration>> definitions;
  for (const resource_summary_kind& kind : resource_summary_kinds())
    definitions.push_back(resource_summary_definition(kind));
  return definitions;
}();

}  // namespace

int resource_summary_kind::key_offset(std::size_t key) const {
  int at = 0;
  // For rlrp.m the keys start at 0, 76 and 142; passing the number of keys gives 208, the first
  // byte after the last key, where the amounts begin.
  for (std::size_t k = 0; k < key; ++k) at += resource_key_width(keys[k]) + 1;
  return at;
}

int resource_summary_kind::amounts_offset() const { return key_offset(keys.size()); }

int resource_summary_kind::row_size() const { return amounts_offset() + 4 * static_cast<int>(sizeof(double)); }

const std::vector<resource_summary_kind>& resource_summary_kinds() {
  // Built on the first call, so the definitions above can use the list while the program's global
  // objects are still being set up.
  static const std::vector<resource_summary_kind> kinds = {
      resource_summary(369, "rlrp.m", {part::project, 0}, part::posting_period, 5, true),
      resource_summary(370, "rlpp.m", {part::project, 0}, part::calendar_period, 6, false),
      resource_summary(371, "rlgr.m", {part::expense_group, 10}, part::posting_period, 5, true),
      resource_summary(372, "rlgp.m", {part::expense_group, 10}, part::calendar_period, 6, false),
      resource_summary(373, "rltr.m", {part::expense_group, 20}, part::posting_period, 5, true),
      resource_summary(374, "rltp.m", {part::expense_group, 20}, part::calendar_period, 6, false),
      resource_summary(375, "rlcr.m", {part::expense_code, 20}, part::posting_period, 5, true),
      resource_summary(376, "rlcs.m", {part::expense_code, 20}, part::calendar_period, 6, false),
  };
  return kinds;
}
