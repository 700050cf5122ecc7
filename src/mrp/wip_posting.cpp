// Work-in-progress postings of works orders handed over by stock movements.
#include "src/mrp/wip_posting.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/mrp/costing/material_context.h"
#include "src/mrp/costing/wip_booking.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/stock/cost_elements.h"
#include "src/stock/posting_accounts.h"
#include "src/stock/postings/account_substitution.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/postings/posting_writes.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/stock_settings.h"
#include "src/stock/upper_calls.h"

namespace {

// Both lists live as long as the program and are handed out by address, so whoever fills them and
// whoever posts them work on the same list. Nothing in these functions creates or empties them;
// WriteWorksOrderCostList tests for creation before it reads.
LinkedList list_a{};
LinkedList list_b{};

// Negates the four movement values for the length of the posting.
class NegatedValues {
 public:
  // Flips the signs in the caller's own settings record, and the destructor flips them back, so
  // every return path of the posting leaves the record as found. With negate false both flips do
  // nothing.
  NegatedValues(stock_settings_rec* settings, bool negate) : settings_(settings), negate_(negate) { flip(); }
  ~NegatedValues() { flip(); }
  // A copy would flip the same record once more when destroyed and leave the signs wrong, so
  // copying is barred.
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

LinkedList* WorksOrderCostListA() { return &list_a; }
LinkedList* WorksOrderCostListB() { return &list_b; }

void WriteWorksOrderCostList(char letter, LinkedList* list) {
  if (!list_created(list)) return;
  wip_booking_record record{};
  for (int found = list_read_seq(list, "F", &record); found; found = list_read_seq(list, "N", &record)) {
    // The fields may fill their whole width without a terminator, so the length is bounded before
    // a string is made.
    const std::string account(record.account, strnlen(record.account, 16));
    const std::string reference(record.reference, strnlen(record.reference, 10));
    stprtr_rec row{};
    char key[40];
    // The key is 16 characters of account, 10 of reference and a six-digit sequence: account 4000,
    // reference W12 and sequence 7 give "4000" padded to 16, "W12" padded to 10, then "000007".
    std::snprintf(key, sizeof key, "%-16.16s%-10.10s%06d", account.c_str(), reference.c_str(),
                  NextProjectRowSequence(account.c_str(), reference.c_str()));
    // One copy fills the adjoining key fields from the account on: 16 + 10 + 6 characters and the
    // terminator make 33. It relies on those fields lying side by side in stprtr_rec.
    std::memcpy(row.account, key, 33);
    row.letter[0] = letter;
    // Every field from the description up to the amount.
    std::memcpy(reinterpret_cast<char*>(&row) + offsetof(stprtr_rec, description), record.description,
                sizeof row - offsetof(stprtr_rec, description));
    // A row that could not be written is passed over, so no posting reference is made for it, and
    // the remaining records are still tried.
    if (!WriteProjectRow(&row)) continue;
    if (UsingDA0552() && !blank(record.project) && !blank(record.expense_code))
      pb_post_reference(&row, record.works_order_reference);
  }
}

void bm_mat_line_account(const char* project, const char* expense_code, stnlmov_rec* posting,
                         const char* fallback, char letter) {
  char mapped[18] = {};
  // The mapped account counts only when the check answers exactly 1 and also fills it in; any
  // other answer, or a blank account, goes on to the fallback.
  if (project_posting_check(project, expense_code, mapped, -1, 0, bm_mat_period(), posting->date) == 1 &&
      !blank(mapped)) {
    std::snprintf(posting->account, sizeof posting->account, "%-16.16s", mapped);
    return;
  }
  const char* key = PostingAccountKey(letter);
  char account[kAccountField] = {};
  std::snprintf(account, sizeof account, "%.17s", fallback);
  // The account is resolved in place in the local buffer, so the caller's fallback text is not
  // changed. A posting letter without a key resolves with an empty one.
  ResolveNominalAccount(account, key ? key : "", 1);
  std::snprintf(posting->account, sizeof posting->account, "%-16.16s", account);
}

void bm_cost_line_post(char letter, const stnlmov_rec* posting) {
  // The exact comparison with 0 works for WipElementPosting because it rounds the amount to the
  // company currency first; a cost element that rounds to nothing leaves no line.
  if (posting->amount == 0) return;
  WritePosting(UsingDA0403Or0501() ? PostingRoute::transaction : PostingRoute::plain, posting, letter, nullptr);
}

void WipElementPosting(char movement, const char* w_field, stnlref_xstruct* extension, char letter,
                       const stnlmov_rec* posting, stock_settings_rec* settings) {
  // The negation must come before any value is read below, so that for Z the material remainder
  // and each element carry the reversed sign.
  NegatedValues negated(settings, movement == 'Z');
  // The lines are built in a copy that is used again for each one: amount and account are
  // overwritten every time, the other fields stay as the caller gave them.
  stnlmov_rec row = *posting;
  const bm_mat_context_rec& context = *bm_mat_context();
  const std::string project = field_text(context.project, 21);
  // One line of the value under the expense code, or on the fallback
  // account alone without a context.
  const auto post = [&](const char* fallback, const char* expense_code, double value) {
    row.amount = round_company_curr(value);
    if (project.empty()) {
      const char* key = PostingAccountKey(letter);
      char account[kAccountField] = {};
      std::snprintf(account, sizeof account, "%.17s", fallback);
      ResolveNominalAccount(account, key ? key : "", kPlainAccount);
      std::snprintf(row.account, sizeof row.account, "%-16.16s", account);
    } else {
      bm_mat_line_account(project.c_str(), field_text(expense_code, 21).c_str(), &row, fallback, letter);
    }
    bm_cost_line_post(letter, &row);
  };
  // Without a project there are no expense codes to split by, so the whole value goes out as one
  // line, even when the movement carries labour, overhead or outwork.
  if (project.empty()) {
    post(w_field, "", settings->move_value);
    return;
  }
  if (CostElementTotalOnly()) {
    post(w_field, context.material_code, settings->move_value);
    return;
  }
  // Material is what remains of the value after the other three elements, so the four parts add up
  // to the movement value before rounding. A value of 100 with labour 20, overhead 10 and outwork
  // 5 leaves 65; for Z the same figures give -65.
  const double material =
      settings->move_value - settings->move_labour - settings->move_overhead - settings->move_outwork;
  post(ReferenceField(*extension, 144), context.material_code, material);
  post(ReferenceField(*extension, 180), context.overhead_code, settings->move_overhead);
  post(ReferenceField(*extension, 162), context.labour_code, settings->move_labour);
  post(ReferenceField(*extension, 198), context.outwork_code, settings->move_outwork);
}

namespace {
// Provided to stock: the debit list of works-order costs; the credit list of
// works-order costs; the posting of a list of works-order costs; the work-in-
// progress posting of a movement.
[[maybe_unused]] const bool WorksOrderCostListA_provided_to_stock =
    stock_upper_calls().WorksOrderCostListA.provide(WorksOrderCostListA) &&
    stock_upper_calls().WorksOrderCostListB.provide(WorksOrderCostListB) &&
    stock_upper_calls().WriteWorksOrderCostList.provide(WriteWorksOrderCostList) &&
    stock_upper_calls().WipElementPosting.provide(WipElementPosting);
}  // namespace
