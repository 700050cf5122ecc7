// Work-in-progress postings of works orders handed over by stock movements.
#include "src/mrp/wip_posting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/common/numbers/quantity_rounding.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/stock/cost_elements.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/postings/account_substitution.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/stock_settings.h"

namespace {

LinkedList& cost_list(LinkedList& list) {
  if (!list_created(&list)) {
    list = LinkedList{};
    list.data_size = sizeof(stprtr_rec);
    list.mode = 'D';
    list.key_count = 0;
    list_create(&list);
  }
  return list;
}

LinkedList list_a{};
LinkedList list_b{};

// Negates the four movement values for the length of the posting.
class NegatedValues {
 public:
  NegatedValues(stock_settings_rec* settings, bool negate) : settings_(settings), negate_(negate) { flip(); }
  ~NegatedValues() { flip(); }
  NegatedValues(const NegatedValues&) = delete;
  NegatedValues& operator=(const NegatedValues&) = delete;

 private:
  void flip() {
    if (!negate_) return;
    for (double* value : {&settings_->move_value, &settings_->move_labour, &settings_->move_overhead,
                          &settings_->move_outwork})
      *value = -*value;
  }
  stock_settings_rec* settings_;
  bool negate_;
};

}  // namespace

LinkedList* WorksOrderCostListA() { return &cost_list(list_a); }
LinkedList* WorksOrderCostListB() { return &cost_list(list_b); }

void WriteWorksOrderCostList(char letter, LinkedList* list) {
  if (!list_created(list)) return;
  stprtr_rec row{};
  for (int found = list_read_seq(list, "F", &row); found; found = list_read_seq(list, "N", &row)) {
    row.letter[0] = letter;
    const std::string account(row.account, 16), reference(row.reference, 10);
    char key[40];
    std::snprintf(key, sizeof key, "%-16.16s%-10.10s%06d", account.c_str(), reference.c_str(),
                  NextProjectRowSequence(account.c_str(), reference.c_str()));
    std::memcpy(row.account, key, 32);
    WriteProjectRow(&row);
  }
}

void WipElementPosting(char movement, const char* w_field, stnlref_xstruct* extension, char letter,
                       const stnlmov_rec* posting, stock_settings_rec* settings) {
  NegatedValues negated(settings, movement == 'Z');
  const char* key = PostingAccountKey(letter);
  const PostingRoute route = CurrentPostingRoute();
  stnlmov_rec row = *posting;
  const std::string project = trimmed_right(SubstitutionProject());
  const std::string period = SysKeyValue("PRPERIOD", "10");
  // The project's mapped account of the expense code when the posting is
  // allowed, else the field resolved with the posting letter's key.
  const auto post = [&](const char* field, const char* expense_code, double value) {
    row.amount = round_company_curr(value);
    if (row.amount == 0) return;
    char account[kAccountField] = {};
    char mapped[17] = {};
    if (!project.empty() &&
        project_posting_check(project.c_str(), expense_code, mapped, 0, 0, period.c_str(), posting->date) > 0 &&
        !trimmed_right(mapped).empty()) {
      std::snprintf(account, sizeof account, "%.16s", mapped);
    } else {
      std::snprintf(account, sizeof account, "%.17s", field);
      ResolveNominalAccount(account, key ? key : "", kPlainAccount);
    }
    std::snprintf(row.account, sizeof row.account, "%-16.16s", account);
    WritePosting(route == PostingRoute::plain ? route : PostingRoute::transaction, &row, letter, nullptr);
  };
  if (project.empty()) {
    post(w_field, "", settings->move_value);
    return;
  }
  char codes[4][22] = {};
  CostElementAccounts(codes[0], codes[1], codes[2], codes[3]);
  if (CostElementTotalOnly()) {
    post(w_field, codes[0], settings->move_value);
    return;
  }
  const double material =
      settings->move_value - settings->move_labour - settings->move_overhead - settings->move_outwork;
  post(ReferenceField(*extension, 144), codes[0], material);
  post(ReferenceField(*extension, 180), codes[1], settings->move_overhead);
  post(ReferenceField(*extension, 162), codes[2], settings->move_labour);
  post(ReferenceField(*extension, 198), codes[3], settings->move_outwork);
}
