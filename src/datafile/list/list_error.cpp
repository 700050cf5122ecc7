// Errors of the keyed list: the text comes from the "ce" "linked_list"
// messages; it ends the run, or is shown when TEST_LINKEDLIST is set.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/list/linked_list_internal.h"

namespace {

constexpr std::size_t OPERATION_TEXT_WIDTH = 30;
constexpr std::size_t ERROR_TEXT_WIDTH = 79;

// The operator sees the text in an alert and acknowledges it.
void show_in_popup(const char* text) { pop_a(text, nullptr); }

ListErrorReporter& reporter() {
  static ListErrorReporter current = show_in_popup;
  return current;
}

// "linked list error : <operation> (data size <n>)", read under the list's
// own messages with the caller's application state put back afterwards.
std::string error_text(const LinkedList* list, const char* message_key) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("ce", "linked_list", 0);
  std::string operation = std::string(fmsg(message_key, 0)).substr(0, OPERATION_TEXT_WIDTH);
  std::string size = std::to_string(list->data_size);
  std::string text = fmsg("list_error", operation.c_str(), size.c_str(), 0);
  restapp(saved);
  return text.substr(0, ERROR_TEXT_WIDTH);
}

// Shows the text while the list is under test instead of ending the run.
void show_list_error(const char* text) { reporter()(text); }

}  // namespace

void set_list_error_reporter(ListErrorReporter new_reporter) {
  reporter() = new_reporter ? new_reporter : show_in_popup;
}

namespace linked_list_detail {

int list_error(const LinkedList* list, const char* message_key) {
  std::string text = error_text(list, message_key);
  if (!std::getenv("TEST_LINKEDLIST")) aborterr(text.c_str());
  show_list_error(text.c_str());
  return 0;
}

}  // namespace linked_list_detail
