// The run's log: message lines of runs without an operator. Each process
// writes its own file in the work directory, named after the program and the
// process number ("<program>.<pid>.log").
#pragma once

#include <cstddef>
#include <string>

// Writes the texts, joined by one blank, as one line stamped with the time:
// printlog(text, ..., NULL or 0). Returns 0, or -1 when the log cannot be
// written (the line then goes to standard error).
int printlog_list(const char* const* texts);

namespace printlog_detail {
inline const char* as_text(const char* text) { return text; }
inline const char* as_text(char* text) { return text; }
inline const char* as_text(std::nullptr_t) { return nullptr; }
inline const char* as_text(int end_mark) { return end_mark == 0 ? nullptr : ""; }
inline const char* as_text(long end_mark) { return end_mark == 0 ? nullptr : ""; }
}  // namespace printlog_detail

template <class... Texts>
int printlog(Texts... texts) {
  const char* list[] = {printlog_detail::as_text(texts)..., nullptr};
  return printlog_list(list);
}

// The path of this run's log file (the file exists once a line was written).
std::string printlog_path();
