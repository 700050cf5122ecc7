// Messages for the operator met while the run transaction is open, told once
// it is over: a pop-up inside it would keep the transaction's rows locked
// for as long as it stood. With no transaction open a message is shown at
// once. Otherwise it is kept, with the module and program it was met in
// (whose message file fills it), and the messages kept are shown in the
// order told as soon as the transaction ends, committed or rolled back,
// whoever ends it (the storage layer calls back at the end of dbi_commitx
// and dbi_abortx). Scopes nested inside the run transaction share it, so
// what they meet is told at the outermost end. Each message goes through
// its routine, the pop-up (fpopmsg) unless the caller names its own, which
// may log it when nobody is at the screen: told late, it goes where it would
// have gone at once, in the same order.
#pragma once

#include <string>
#include <vector>

#include "platform/screen/screen_args.h"

// A routine that shows a message by key with its texts.
using MessageShow = void (*)(const char* key, const std::vector<const char*>& texts);

// The message now, or kept for the end of the open transaction. A null
// routine is the pop-up. Told once, a message already kept in the same form
// by the open transaction is not kept again.
void tell_after_transaction_list(const char* key, const std::vector<std::string>& texts = {},
                                 MessageShow show = nullptr, bool once = false);

// The "system_error" box of a status code, told as tell_after_transaction
// tells it.
void tell_system_error_after_transaction(int status);

// tell_after_transaction(message key, text, ..., 0): as fpopmsg takes them.
template <class... Texts>
void tell_after_transaction(const char* key, Texts... texts) {
  std::vector<std::string> kept;
  for (const char* text : screen_detail::texts_of(screen_detail::arg_list(texts...))) kept.emplace_back(text);
  tell_after_transaction_list(key, kept);
}

// tell_after_transaction, kept once however often the open transaction
// meets it (a missing rate each step of a document meets).
template <class... Texts>
void tell_once_after_transaction(const char* key, Texts... texts) {
  std::vector<std::string> kept;
  for (const char* text : screen_detail::texts_of(screen_detail::arg_list(texts...))) kept.emplace_back(text);
  tell_after_transaction_list(key, kept, nullptr, true);
}

// A document rolled back only to be run again once a question met inside it
// has been asked with no transaction open: its notices are told as the
// rollback ends, as ever, and its run again, which meets them again, does
// not tell them a second time. While a scope stands, told_after_run_again,
// called just before such a rollback, marks what the transaction kept as
// told: the runs again that follow leave each of those out (the same key,
// texts, routine and program) once for every time it was told. A notice
// they do not meet has been told all the same; one they meet more often is
// told for the times over. A routine kept under no key (the audit's pending
// reasons asked) is no notice: it runs after every end. What was told is
// forgotten once a transaction
// that was not rolled back to run again ends, and at the outermost scope's
// end.
class told_after_rerun_scope {
 public:
  told_after_rerun_scope();
  ~told_after_rerun_scope();
  told_after_rerun_scope(const told_after_rerun_scope&) = delete;
  told_after_rerun_scope& operator=(const told_after_rerun_scope&) = delete;
};

void told_after_run_again();
