// One order's despatch as one storage document.
#include "src/despatch/confirmation/despatch_document.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/run.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/despatch/confirmation/despatch_run.h"

namespace {

constexpr std::size_t popup_width = 76;  // what a line of a pop-up shows

// A text in lines a pop-up shows whole, broken at blanks where it can be.
std::vector<std::string> popup_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (text.size() - from > popup_width) {
    std::size_t cut = text.rfind(' ', from + popup_width);
    if (cut == std::string::npos || cut <= from) cut = from + popup_width;
    lines.push_back(text.substr(from, cut - from));
    from = text.find_first_not_of(' ', cut);
    if (from == std::string::npos) return lines;
  }
  lines.push_back(text.substr(from));
  return lines;
}

// A notice, with the reason under it when there is one. Nobody answers a
// pop-up in a file run: its notices go to the program log.
void tell(const despatch_run& run, const std::string& text, const std::string& reason = "") {
  if (run.ascii) {
    printlog(text.c_str(), reason.c_str(), nullptr);
    return;
  }
  std::vector<std::string> lines = popup_lines(text);
  if (!reason.empty())
    for (std::string& line : popup_lines(reason)) lines.push_back(std::move(line));
  // As fpopmsg: the key that confirms under a blank line.
  lines.emplace_back();
  lines.push_back(fmsg("scr_press_key", getlabel(fkey::confirm), nullptr));
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  allowkey(fkey::confirm, 0);
  poplist_list(texts);
}

// What the despatch of an order changes in the run while its document is
// open: kept before it begins and put back when it is run again, so that
// the run again starts from the order as it stood. One list: a field added
// here is kept and put back alike.
#define DESPATCH_ORDER_STATE(FIELD)                                                                             \
  FIELD(header) FIELD(header_ext) FIELD(header_lp) FIELD(line)                                                  \
  FIELD(line_ext) FIELD(line_lp) FIELD(stock) FIELD(line_qty_decimals)                                          \
  FIELD(requested_qty) FIELD(issued_qty) FIELD(auto_issue) FIELD(order_lock_pending)                            \
  FIELD(stock_lock_flag) FIELD(line_count) FIELD(despatchable_lines) FIELD(lines_despatched)                    \
  FIELD(lines_part_despatched) FIELD(order_value) FIELD(order_gross) FIELD(legal_paper_total)                   \
  FIELD(entries) FIELD(blocked_bundles) FIELD(orders_failed)

struct order_state_kept {
#define DESPATCH_KEPT_MEMBER(name) decltype(despatch_run::name) name{};
  DESPATCH_ORDER_STATE(DESPATCH_KEPT_MEMBER)
#undef DESPATCH_KEPT_MEMBER
};

order_state_kept order_state_of(const despatch_run& run) {
  order_state_kept kept;
#define DESPATCH_KEEP(name) kept.name = run.name;
  DESPATCH_ORDER_STATE(DESPATCH_KEEP)
#undef DESPATCH_KEEP
  return kept;
}

// Set while a question of the completion is put off: the despatch it
// follows is then told before the question is asked.
bool completion_question_waiting = false;

// The notices held back that have not been told yet: each one told before a
// question of the completion stands for one met again by the run again.
std::vector<std::string> notices_untold(const despatch_run& run) {
  std::vector<std::string> untold;
  std::vector<std::string> told = run.notices_told;
  for (const std::string& text : run.notices) {
    const auto at = std::find(told.begin(), told.end(), text);
    if (at != told.end())
      told.erase(at);
    else
      untold.push_back(text);
  }
  return untold;
}

void put_back(despatch_run& run, const order_state_kept& kept) {
#define DESPATCH_PUT_BACK(name) run.name = kept.name;
  DESPATCH_ORDER_STATE(DESPATCH_PUT_BACK)
#undef DESPATCH_PUT_BACK
  // Nothing of the document rolled back is told.
  run.notices.clear();
}

#undef DESPATCH_ORDER_STATE

}  // namespace

void despatch_order_despatch(despatch_run& run, const std::function<void()>& despatch) {
  const order_state_kept kept = order_state_of(run);
  const line_question_scope questions;
  const told_after_rerun_scope told;
  run.notices_told.clear();
  for (;;) {
    despatch_order_begin(run);
    completion_question_waiting = false;
    line_question_rerun_possible(run.document->owns());
    despatch();
    line_question_rerun_possible(false);
    if (!line_question_waiting()) return;
    // What the stock library held back is told as the document is rolled
    // back, not again by the despatch run again.
    told_after_run_again();
    const std::unique_ptr<TransactionScope> document = std::move(run.document);
    document->fail("a question put off");
    // A question of the completion follows the despatch: what the despatch
    // met (why it went in part) is told first, and not again by the run
    // again.
    if (completion_question_waiting) {
      for (std::string& text : notices_untold(run)) {
        tell(run, text);
        run.notices_told.push_back(std::move(text));
      }
    }
    // The header, locked before the document, stays held.
    put_back(run, kept);
    line_question_ask_waiting();
  }
}

bool despatch_question(const std::string& name, std::function<int()> ask, int* answer) {
  if (line_question_answer(name, answer)) return true;
  if (!line_question_put_off_now()) {
    *answer = ask();
    return true;
  }
  line_question_put_off(name, std::move(ask));
  completion_question_waiting = true;
  return false;
}

void despatch_document_abandon(despatch_run& run) { run.abandoned = true; }

void despatch_document_begin(despatch_run& run) {
  run.document = std::make_unique<TransactionScope>();
  // A table that failed while the order was being read (its lines counted
  // or typed) leaves nothing to build on.
  if (const char* failure = dbi_storage_failure()) despatch_document_fail(run, failure);
}

void despatch_order_begin(despatch_run& run) {
  run.order_stands = false;
  run.abandoned = false;
  despatch_document_begin(run);
}

bool despatch_document_open(const despatch_run& run) { return run.document != nullptr; }

bool despatch_document_failed(const despatch_run& run) {
  return dbi_failedx() != nullptr || line_question_waiting() || run.abandoned;
}

void despatch_document_fail(despatch_run&, const std::string& why) {
  if (!dbi_failedx()) dbi_failx(why.c_str());
}

bool despatch_document_end(despatch_run& run, const char* rolled_back_key) {
  if (!run.document) return true;
  const std::unique_ptr<TransactionScope> document = std::move(run.document);
  if (run.abandoned) {
    // Nothing of it stands, so nothing it held back for the operator is told.
    document->fail("left as it was by the operator");
    run.notices.clear();
    run.notices_told.clear();
    tell(run, fmsg("despatch_abandoned", field_text(run.header.order_no, sizeof run.header.order_no).c_str(), nullptr));
    return false;
  }
  std::string why = dbi_failedx() ? dbi_failedx() : "";
  bool stands = false;
  if (why.empty()) {
    stands = document->commit();
    if (!stands) why = dbi_error_text();
  } else {
    document->fail(why.c_str());
  }
  if (!stands) {
    ++run.orders_failed;
    tell(run, fmsg(rolled_back_key, field_text(run.header.order_no, sizeof run.header.order_no).c_str(), nullptr),
         why);
  }
  const std::vector<std::string> notices = notices_untold(run);
  run.notices.clear();
  run.notices_told.clear();
  for (const std::string& text : notices) tell(run, text);
  return stands;
}

bool despatch_order_end(despatch_run& run) {
  if (!run.document) return run.order_stands;
  run.order_stands = despatch_document_end(run, "order_rolled_back");
  return run.order_stands;
}

void despatch_notice(despatch_run& run, const std::string& text) {
  if (run.document)
    run.notices.push_back(text);
  else
    tell(run, text);
}

int despatch_exit_status(const despatch_run& run) {
  if (dbi_storage_failure()) return exit_status::failed;
  return run.orders_failed > 0 ? exit_status::with_errors : exit_status::done;
}
