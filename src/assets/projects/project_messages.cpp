// The message modes of the project posting check and the last message kept.
#include "src/assets/projects/project_messages.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/common/system_log.h"

namespace {

// Routes each finding to the handler the caller has chosen and keeps a copy of the last one.
// dispatch_project_message_list builds the record, fetches the handler from
// project_message_handler and calls it; whichever of the four handlers runs, the message ends up
// in project_message_store. The choice and the last message live in function statics shared by the
// whole process, so a mode holds until the next one is set. msg_pop_or_text_list goes round both
// the mode and the store.
constexpr int shown_texts = 9;

// The last message, with copies of its texts: the caller's texts need not
// outlive the call.
struct LastMessage {
  // Its text pointers point into the strings below, so a plain copy of this struct would still
  // refer to the original's texts.
  project_message message{};
  std::array<std::string, project_message_texts> texts;
};
LastMessage& last() {
  static LastMessage store;
  return store;
}

// Up to nine texts of a null-ended list, the list ended again.
std::vector<const char*> shown_of(const char* const* texts) {
  std::vector<const char*> shown;
  for (int i = 0; texts && i < shown_texts && texts[i]; ++i) shown.push_back(texts[i]);
  return shown;
}

void log_texts(const char* name, const char* const* texts) {
  std::vector<const char*> shown = shown_of(texts);
  // fmsg_list gets a bare pointer and needs the null to find the end, while fpopmsg_list is handed
  // the vector itself.
  shown.push_back(nullptr);
  const std::string text = fmsg_list(name, shown.data());
  syslog_entry(text.c_str(), nullptr);
}

void pop_texts(const char* name, const char* const* texts) { fpopmsg_list(name, shown_of(texts)); }

// The flag tells a stored choice from none, so project_message_handler can answer the pop-up
// default with 0 instead of -1.
struct ChosenHandler {
  bool chosen = false;
  project_message_handler_fn handler = nullptr;
};
ChosenHandler& project_messages_chosen() {
  static ChosenHandler choice;
  return choice;
}

}  // namespace

void project_message_remember(const project_message* message) { project_message_store(1, message); }

void project_message_log(const project_message* message) {
  log_texts(message->name, message->texts);
  project_message_remember(message);
}

void project_message_pop(const project_message* message) {
  pop_texts(message->name, message->texts);
  project_message_remember(message);
}

void project_message_log_and_pop(const project_message* message) {
  project_message_log(message);
  project_message_pop(message);
}

int project_message_handler(int mode, project_message_handler_fn* handler) {
  ChosenHandler& choice = project_messages_chosen();
  if (mode == 1) {
    choice.handler = *handler;
    choice.chosen = true;
    return -1;
  }
  *handler = choice.chosen ? choice.handler : project_message_pop;
  return choice.chosen ? -1 : 0;
}

const project_message* project_message_store(int mode, const project_message* message) {
  LastMessage& store = last();
  if (mode == 1 && message) {
    store.message.code = message->code;
    std::snprintf(store.message.name, sizeof store.message.name, "%s", message->name);
    bool ended = false;
    for (int i = 0; i < project_message_texts; ++i) {
      // Once a null is met, all later slots are cleared too, so nothing remains of a longer
      // earlier message: one text after a message of three leaves slots 1 and 2 null. The pointers
      // are taken anew each time because assigning a string can move its buffer.
      ended = ended || !message->texts[i];
      store.texts[i] = ended ? "" : message->texts[i];
      store.message.texts[i] = ended ? nullptr : store.texts[i].c_str();
    }
  }
  return &store.message;
}

void set_project_message_mode(int log_flag, int popup_flag) {
  project_message_handler_fn handler = log_flag ? (popup_flag ? project_message_log_and_pop : project_message_log)
                                                : (popup_flag ? project_message_pop : project_message_remember);
  project_message_handler(1, &handler);
}

void dispatch_project_message_list(int code, const char* name, const char* const* texts) {
  project_message_handler_fn handler = nullptr;
  project_message_handler(0, &handler);
  // Zeroed so that a null follows the last text. With all 20 slots filled there is none, so
  // readers must also stop at a count, as shown_of and project_message_store do.
  project_message m{};
  m.code = code;
  // The key is cut to 81 characters and at most 20 texts are taken, so the
  // record is never overrun whatever the caller passes.
  std::snprintf(m.name, sizeof m.name, "%s", name ? name : "");
  // Only the pointers are taken, so the record is good for the length of the handler call; the
  // store makes the lasting copies.
  for (int i = 0; i < project_message_texts && texts && texts[i]; ++i) m.texts[i] = texts[i];
  handler(&m);
}

const project_message* project_last_message() { return project_message_store(0, nullptr); }

int project_last_message_code() { return project_last_message()->code; }

void msg_pop_or_text_list(int popup_flag, int log_flag, const char* name, const char* const* texts) {
  if (popup_flag) pop_texts(name, texts);
  if (log_flag) log_texts(name, texts);
}
