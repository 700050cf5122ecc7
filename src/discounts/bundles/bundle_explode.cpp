// Exploding a bundle line: the component list, the operator's review
// unless the explosion runs unattended, and the component lines.
#include "src/discounts/bundles/bundle_explode.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/discounts/bundles/bundle_answers_kept.h"
#include "src/discounts/bundles/bundle_lines.h"
#include "src/discounts/bundles/bundle_list.h"
#include "src/discounts/bundles/bundle_browse.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/stock/rows/stock_key.h"
#include "src/orderlines/upper_calls.h"

namespace {

std::string kept_refusal;

// The operator's review of the row's explosion - the list as accepted and
// the answers about its short fall - kept for the row stored again after a
// question (bundle_answers_kept.h).
struct review_given {
  bundle_list list;
  bundle_short_fall_answers answers;
};

bundle_answers_kept<review_given>& review() {
  static bundle_answers_kept<review_given> kept;
  return kept;
}

// Whether the browse showed the free stock the rows now hold: stock moved
// while it stood leaves a review that is not kept.
bool browse_showed(const bundle_list& list, const bundle_stock_seen& seen) {
  auto view = seen.begin();
  for (const bundle_node& node : list) {
    if (node.type != 'P') continue;
    if (view == seen.end() || view->free != node.free_stock) return false;
    ++view;
  }
  return true;
}

// The operator's review of the components and, where the explosion
// allocates them, the answers about the whole bundles short: false when
// either is refused.
bool operator_accepts(bundle_list& list, order_ctx* order, line_ctx* line, bundle_short_fall_answers* answers,
                      std::optional<bundle_stock_seen>* stock) {
  if (!bundle_component_browse(list, order)) return false;
  *stock = bundle_stock_as_seen(list);
  if (*stock && !browse_showed(list, **stock)) stock->reset();
  if (order->mode & (order_mode::allocates | order_mode::invoice))
    *answers = bundle_short_fall_ask(order->mode, order->back_orders, list, line->line, 0, true, &line->line_ext);
  return answers->accepted;
}

}  // namespace

int bundle_explode(order_ctx* order, line_ctx* line, stock_context* stock) {
  kept_refusal.clear();
  bundle_date(order->header->due_date);
  popup(fmsg("bundle_explosion", 0));
  const opdet_rec& bundle = line->line;
  char key[32];
  set_stock_key(key, bundle.warehouse, bundle.product);
  const double quantity = (order->mode & order_mode::sales_order) ? bundle.qty_ordered : bundle.qty_despatched;
  // Line entry's row begins its transaction once the operator has reviewed
  // the components and accepted their short fall: nothing of the line is
  // staged, nor any stock row held, while the questions stand. A row stored
  // again after a question takes the review accepted for the same bundle
  // line the first time while the components' stock rows still show what
  // it was made on; a changed line, or stock another user changed
  // meanwhile, is reviewed again.
  bundle_answers_kept<review_given>& kept = review();
  const opdet_rec met = bundle;  // the line as the review is made for it
  const bool unattended = bundle_unattended(order);
  const review_given* reviewed = unattended ? nullptr : kept.standing_for(met);
  bundle_list list;
  bundle_short_fall_answers answers;
  int built = 1;
  bool accepted = true;
  if (reviewed) {
    list = reviewed->list;
    answers = reviewed->answers;
  } else {
    kept.forget();
    built = bundle_build_list(key, list, quantity, order, &line->line_ext);
    if (built == 0) bundle_tell(order, "no_bundle_details", "");
    std::optional<bundle_stock_seen> stock_seen;
    accepted = built > 0 && (unattended || operator_accepts(list, order, line, &answers, &stock_seen));
    if (accepted && !unattended) kept.keep(met, review_given{list, answers}, std::move(stock_seen));
  }
  int result = 0;
  if (built > 0 && accepted && line_transaction_begin()) {
    if (!unattended) popup(fmsg("creating_details", 0));
    result = bundle_lines_create(list, order, line, stock, unattended ? nullptr : &answers);
  }
  popdown();
  return result;
}

bool bundle_unattended(const order_ctx* order) { return (order->mode & order_mode::no_operator) != 0; }

void bundle_tell(const order_ctx* order, const char* message_key, const std::string& what) {
  if (order && bundle_unattended(order)) {
    if (kept_refusal.empty()) kept_refusal = what.empty() ? fmsg(message_key, 0) : fmsg(message_key, what.c_str(), 0);
    return;
  }
  // Inside line entry's row the operator reads it once the row's
  // transaction is over.
  line_tell(message_key, what.empty() ? std::vector<std::string>{} : std::vector<std::string>{what});
}

const std::string& bundle_refusal() { return kept_refusal; }

namespace {
// Provided to the order lines: the explosion of a bundle.
[[maybe_unused]] const bool bundle_explode_provided_to_orderlines =
    orderlines_upper_calls().bundle_explode.provide(bundle_explode);
}  // namespace
