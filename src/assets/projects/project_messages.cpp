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

constexpr int shown_texts = 9;

using Handler = void (*)(const project_message&);

// The last message, with copies of its texts.
struct LastMessage {
  project_message message{};
  std::array<std::string, project_message_texts> texts;
};
LastMessage& last() {
  static LastMessage store;
  return store;
}

void remember(const project_message& m) {
  LastMessage& store = last();
  store.message = m;
  for (int i = 0; i < project_message_texts; ++i) {
    store.texts[i] = m.texts[i] ? m.texts[i] : "";
    store.message.texts[i] = m.texts[i] ? store.texts[i].c_str() : nullptr;
  }
}

// The first nine texts.
std::vector<const char*> shown(const project_message& m) {
  std::vector<const char*> texts;
  for (int i = 0; i < shown_texts && m.texts[i]; ++i) texts.push_back(m.texts[i]);
  return texts;
}

void log_message(const project_message& m) {
  std::vector<const char*> texts = shown(m);
  texts.push_back(nullptr);
  const std::string text = fmsg_list(m.name, texts.data());
  syslog_entry(text.c_str(), nullptr);
}

void pop_message(const project_message& m) { fpopmsg_list(m.name, shown(m)); }

void silent(const project_message& m) { remember(m); }
void to_log(const project_message& m) {
  log_message(m);
  remember(m);
}
void to_popup(const project_message& m) {
  pop_message(m);
  remember(m);
}
void to_both(const project_message& m) {
  to_log(m);
  to_popup(m);
}

Handler& project_messages_chosen() {
  static Handler handler = to_popup;
  return handler;
}

}  // namespace

void set_project_message_mode(int log_flag, int popup_flag) {
  project_messages_chosen() = log_flag ? (popup_flag ? to_both : to_log) : (popup_flag ? to_popup : silent);
}

void dispatch_project_message_list(int code, const char* name, const char* const* texts) {
  project_message m{};
  m.code = code;
  std::snprintf(m.name, sizeof m.name, "%s", name ? name : "");
  for (int i = 0; i < project_message_texts && texts && texts[i]; ++i) m.texts[i] = texts[i];
  project_messages_chosen()(m);
}

const project_message* project_last_message() { return &last().message; }

int project_last_message_code() { return last().message.code; }
