// One order's despatch as one storage document.
#include "src/despatch/confirmation/despatch_document.h"

#include <memory>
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

}  // namespace

void despatch_document_begin(despatch_run& run) {
  run.document = std::make_unique<TransactionScope>();
  // A table that failed while the order was being read (its lines counted
  // or typed) leaves nothing to build on.
  if (const char* failure = dbi_storage_failure()) despatch_document_fail(run, failure);
}

void despatch_order_begin(despatch_run& run) {
  run.order_stands = false;
  run.completion_split = false;
  despatch_document_begin(run);
}

bool despatch_document_open(const despatch_run& run) { return run.document != nullptr; }

bool despatch_document_failed(const despatch_run&) { return dbi_failedx() != nullptr; }

void despatch_document_fail(despatch_run&, const std::string& why) {
  if (!dbi_failedx()) dbi_failx(why.c_str());
}

bool despatch_document_end(despatch_run& run, const char* rolled_back_key) {
  if (!run.document) return true;
  const std::unique_ptr<TransactionScope> document = std::move(run.document);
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
  std::vector<std::string> notices;
  notices.swap(run.notices);
  for (const std::string& text : notices) tell(run, text);
  return stands;
}

bool despatch_order_end(despatch_run& run) {
  if (!run.document) return run.order_stands;
  if (run.completion_split)
    despatch_document_end(run, "completion_rolled_back");
  else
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
