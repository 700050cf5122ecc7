// Entries in the system log: a stamped entry of free lines, and the note of
// a changed field.
#pragma once

#include <vector>

// Prints the "log_header" heading (module, program, date, time, user,
// device) and each text as an indented line, then an empty line.
void syslog_entry_list(const std::vector<const char*>& texts);

// syslog_entry(text, ..., nullptr): the list ends at the first null.
template <class... Texts>
void syslog_entry(Texts... texts) {
  std::vector<const char*> list;
  bool ended = false;
  for (const char* text : {static_cast<const char*>(texts)...}) {
    if (!text) ended = true;
    if (!ended) list.push_back(text);
  }
  syslog_entry_list(list);
}

// One indented line: the text of message "field_change" with the three texts.
void log_field_change(const char* text1, const char* text2, const char* text3);
