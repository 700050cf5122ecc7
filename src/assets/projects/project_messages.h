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

// The last finding of any mode (its texts are the store's own copies), and
// its code; zeroed until the first.
const project_message* project_last_message();
int project_last_message_code();
