// Pop-ups: progress boxes, key-waiting lists, messages by key, selection
// lists, deletion confirmation and menus over a form's options.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/screen/screen_args.h"

// popup(text, ..., NULL): shows a progress box until popdown (no wait). A
// second popup replaces the box.
void popup_list(const std::vector<const char*>& lines);
template <class... Texts>
void popup(Texts... texts) {
  popup_list(screen_detail::texts_of(screen_detail::arg_list(texts...)));
}
void popdown();

// poplist(line, ..., NULL): shows the lines and waits for an allowed key;
// returns it (also in the got-key value).
int poplist_list(const std::vector<const char*>& lines);
template <class... Texts>
int poplist(Texts... texts) {
  return poplist_list(screen_detail::texts_of(screen_detail::arg_list(texts...)));
}

// pop_a(text, ..., NULL): an alert the operator acknowledges with a key.
template <class... Texts>
int pop_a(Texts... texts) {
  return poplist_list(screen_detail::texts_of(screen_detail::arg_list(texts...)));
}

// pop_s(name, text, caption): a debug pop-up of a named text under a
// caption; waits for a key and returns it.
int pop_s(const char* name, const char* text, const char* caption);
// pop_i(name, number, caption): the same for a whole number.
int pop_i(const char* name, int number, const char* caption);

// fpopmsg(message key, text, ..., 0): the message, filled, in a pop-up that
// waits for a key; returns the key.
int fpopmsg_list(const char* key, const std::vector<const char*>& texts);
template <class... Texts>
int fpopmsg(const char* key, Texts... texts) {
  return fpopmsg_list(key, screen_detail::texts_of(screen_detail::arg_list(texts...)));
}

// confdel(handle, 0, text): asks whether to delete; 1 yes (F9), 0 no.
int confdel(int handle, int, const char* text);

// confirm(message key[, key]): the message's text and a legend of the key
// that confirms (F9 when none is given) and F1; 1 when the operator pressed
// that key, 0 for F1.
int confirm(const char* message_key, int key = 0);

// pcselbrw(option, ..., NULL): a selection list; 2 for the first option, 3
// for the second ...; 0 when the operator left without choosing.
int pcselbrw_list(const std::vector<const char*>& options);
template <class... Texts>
int pcselbrw(Texts... texts) {
  return pcselbrw_list(screen_detail::texts_of(screen_detail::arg_list(texts...)));
}

// choose(form, array field, first row, last row, &chosen row): moves a mark
// over the array's elements from the first to the last row (from 1),
// starting at the chosen row; confirm or F9 chooses it (written to chosen),
// F1 leaves. While allowkey names keys, another function key among them ends
// it too, with the highlighted row written to chosen; over no rows it then
// waits for one of them. The key that ended it (also the got-key value), 0
// when the form is not open or has no such array (or no rows and no keys
// named). The allowkey set is not used up.
int choose(const char* form, const char* field, int first_row, int last_row, int* chosen);

// menu(count, first option, 0): the first count options of the current form;
// the chosen option's number (from 1), or 0 when the operator left. On a form
// without options the menu moves over the first count fields declared with
// usefield; any allowed key other than an arrow ends it (the key in the
// got-key value) and the field number is returned (0 after F1).
int menu(int count, int first, int);

// entpass(prompt, buffer, size): asks for a password in a pop-up that shows
// nothing of what is typed (backspace and clear edit it); the confirm key
// ends it (1), F1 leaves (0, buffer emptied). At most size - 1 characters
// are kept.
int entpass(const char* prompt, char* buffer, std::size_t size);
