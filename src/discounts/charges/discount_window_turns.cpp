// The discount windows' turns of their caller's transaction.
#include "src/discounts/charges/discount_window_turns.h"

#include <utility>

#include "platform/globals/globals.h"
#include "src/charges/repository/charge_repository.h"
#include "src/discounts/charges/disc_recalc.h"

namespace {

// Nobody is asked while the calculations are worked out again: the engine's
// messages go to the log only, each was told the first time.
class worked_out_unattended {
 public:
  // The initializer saves the old setting before the body switches it off, so the destructor can
  // put back what stood before, even when a calculation throws.
  worked_out_unattended() : attended_(run_attended()) { set_run_attended(false); }
  ~worked_out_unattended() { set_run_attended(attended_); }
  worked_out_unattended(const worked_out_unattended&) = delete;
  worked_out_unattended& operator=(const worked_out_unattended&) = delete;

 private:
  bool attended_;
};

}  // namespace

discount_window_turns::discount_window_turns(const row_store_turns* turns) : turns_(turns) {}

discount_window_turns::~discount_window_turns() { CGFreeRepList(again_); }

void discount_window_turns::release() {
  // Without turns held_ stays true for good, so hold returns before it would use the null turns_.
  if (!turns_ || !held_ || failed_) return;
  turns_->release();
  held_ = false;
}

bool discount_window_turns::hold() {
  if (failed_) return false;
  if (held_) return true;
  if (!turns_->store_again()) {
    // Failure is final: each later hold returns false at once and release does nothing.
    failed_ = true;
    return false;
  }
  held_ = true;
  CGFreeRepList(again_);
  again_ = nullptr;
  const int switch_on = disc_recalc_switch(-1);
  {
    const worked_out_unattended unattended;
    for (std::size_t n = 0; n < written_.size(); ++n) {
      LinkedList* list = CGCreateRepList();
      written_[n](list);
      // Only the last result can match the list shown. With three kept, the lists of 0 and 1 are
      // freed and that of 2 waits in again_.
      if (n + 1 == written_.size() && shown_is_last_)
        again_ = list;
      else
        CGFreeRepList(list);
    }
  }
  disc_recalc_switch(switch_on ? 1 : 0);
  return true;
}

bool discount_window_turns::calculate(LinkedList* repository, std::function<void(LinkedList*)> work,
                                      bool replaces_earlier) {
  // Cleared before hold, which would otherwise work the dropped ones out again.
  if (replaces_earlier) written_.clear();
  if (!hold()) return false;
  // A list hold has just left here predates this calculation, whose result goes to the caller's
  // list.
  CGFreeRepList(again_);
  again_ = nullptr;
  work(repository);
  if (turns_) written_.push_back(std::move(work));
  shown_is_last_ = true;
  return true;
}

void discount_window_turns::abandon_since(std::size_t kept) {
  release();
  if (kept < written_.size()) written_.erase(written_.begin() + static_cast<std::ptrdiff_t>(kept), written_.end());
  // The next hold still works out those left, but keeps no list for the caller.
  shown_is_last_ = false;
}

// Ownership passes to the caller: a second call gives null, and the destructor no longer frees the
// list.
LinkedList* discount_window_turns::take_worked_again() { return std::exchange(again_, nullptr); }
