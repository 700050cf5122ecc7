// Messages by key. Texts live in resources/messages/<module>/<program>.msg
// (then the module's file, then the shared "sy" file), one "key = text" per
// line; "%s" placeholders are filled with the given texts in order. A key no
// file holds comes back as "%%" followed by the key, which callers test for.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

// The text of a key with its placeholders filled from a null-ended list.
// The result is the library's: use or copy it before many more calls.
const char* fmsg_list(const char* key, const char* const* texts);

// fmsg(key, text, ..., 0): the argument list ends at the first null or 0.
namespace messages_detail {
inline const char* as_text(const char* text) { return text; }
inline const char* as_text(char* text) { return text; }
inline const char* as_text(std::nullptr_t) { return nullptr; }
inline const char* as_text(int end_mark) { return end_mark == 0 ? nullptr : ""; }
inline const char* as_text(long end_mark) { return end_mark == 0 ? nullptr : ""; }
}  // namespace messages_detail

template <class... Texts>
const char* fmsg(const char* key, Texts... texts) {
  const char* list[] = {messages_detail::as_text(texts)..., nullptr};
  return fmsg_list(key, list);
}

// Whether the module/program's files hold the key.
bool message_exists(const char* key);

// Rolls back the open transaction, reports the text and ends the run with
// a non-zero status.
[[noreturn]] void aborterr(const char* text);

// Who shows a fatal text before the run ends: the screen layer replaces the
// default (standard error) while a screen is open.
using FatalReporter = void (*)(const char* text);
void set_fatal_reporter(FatalReporter reporter);

// A notice the run goes on after (a system log that cannot be opened, a
// system key that is missing): each text is said once, on standard error and,
// while a screen is open, on its message line (at a terminal, standard error
// is written out when the screen closes).
void run_notice(const char* text);
using NoticeReporter = void (*)(const char* text);
void set_notice_reporter(NoticeReporter reporter);

// Drops cached message files (tests that write message files use it).
void messages_reload();
