// How the findings of the project posting check reach the operator: a
// message mode chosen by the caller (pop-up, system log, both or neither),
// the one channel every finding goes through, and the last message kept.
#pragma once

#include <cstdint>

inline constexpr int project_message_texts = 20;
inline constexpr int project_message_name_size = 82;  // a message key of at most 81 characters

// One finding: the caller's result code (negative for an error, -4000 for a
// warning that does not stop the posting, 37 for the warning-level notice),
// the message key and the texts for its placeholders (null after the last).
struct project_message {
  std::int32_t code;
  char name[project_message_name_size];
  const char* texts[project_message_texts];
};

// The mode of the messages that follow: log alone writes each to the system
// log, pop-up alone shows it in a pop-up, both do both, neither only keeps
// it. Until a mode is chosen in the run, messages pop up.
void set_project_message_mode(int log_flag, int popup_flag);

// dispatch_project_message(code, name, text, ..., nullptr): hands the
// finding to the chosen mode; at most 20 texts, the first nine shown.
void dispatch_project_message_list(int code, const char* name, const char* const* texts);
template <class... Texts>
void dispatch_project_message(int code, const char* name, Texts... texts) {
  const char* list[] = {texts..., nullptr};
  dispatch_project_message_list(code, name, list);
}

// A handler of the chosen mode: project_message_remember (neither flag),
// project_message_log, project_message_pop, project_message_log_and_pop.
using project_message_handler_fn = void (*)(const project_message*);
void project_message_remember(const project_message* message);
void project_message_log(const project_message* message);
void project_message_pop(const project_message* message);
void project_message_log_and_pop(const project_message* message);

// Mode 1 stores the handler and marks the choice made (-1). Mode 0 fetches
// it into *handler: the stored one and -1 when a choice was made, else the
// pop-up handler and 0.
int project_message_handler(int mode, project_message_handler_fn* handler);
// Mode 1 copies the message (and its texts) into the last-message store;
// every mode answers the store.
const project_message* project_message_store(int mode, const project_message* message);

// The last finding of any mode (its texts are the store's own copies), and
// its code; zeroed until the first.
const project_message* project_last_message();
int project_last_message_code();

// msg_pop_or_text(pop flag, log flag, name, text, ..., nullptr): the message
// outside the chosen mode, in a pop-up and/or written to the system log
// (pop-up first); at most nine texts are taken.
void msg_pop_or_text_list(int popup_flag, int log_flag, const char* name, const char* const* texts);
template <class... Texts>
void msg_pop_or_text(int popup_flag, int log_flag, const char* name, Texts... texts) {
  const char* list[] = {texts..., nullptr};
  msg_pop_or_text_list(popup_flag, log_flag, name, list);
}
