// Work-in-progress postings of works orders handed over by stock movements.
#include "src/mrp/wip_posting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/strings.h"
#include "src/common/numbers/quantity_rounding.h"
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
  const auto post = [&](const char* field, double value) {
    row.amount = round_company_curr(value);
    if (row.amount == 0) return;
    char account[kAccountField] = {};
    std::snprintf(account, sizeof account, "%.17s", field);
    ResolveNominalAccount(account, key ? key : "", kPlainAccount);
    std::snprintf(row.account, sizeof row.account, "%-16.16s", account);
    WritePosting(route == PostingRoute::plain ? route : PostingRoute::transaction, &row, letter, nullptr);
  };
  if (!trimmed_right(SubstitutionProject()).empty() && !CostElementTotalOnly()) {
    const double material =
        settings->move_value - settings->move_labour - settings->move_overhead - settings->move_outwork;
    post(ReferenceField(*extension, 144), material);
    post(ReferenceField(*extension, 180), settings->move_overhead);
    post(ReferenceField(*extension, 162), settings->move_labour);
    post(ReferenceField(*extension, 198), settings->move_outwork);
    return;
  }
  post(w_field, settings->move_value);
}
