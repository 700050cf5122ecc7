// Pop-ups, selection lists and menus.
#include "platform/globals/keys.h"
#include "platform/screen/popups.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/open_forms.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {

// Shows boxes and menus on the virtual screen and turns the keys read into a choice. Boxes are
// pushed, waited on and popped by the same routine, except the progress box, whose id is kept here
// between calls, with 0 for none. The inner choose moves the highlight for option lists, array
// fields and form menus, each drawing it through a callback; menu_over_fields runs a loop of its
// own. Message boxes wait through getkey and narrow its keys with allowkey just before.
int& progress_box() {
  static int id = 0;
  return id;
}

std::vector<std::string> split_lines(const std::vector<const char*>& texts) {
  std::vector<std::string> lines;
  for (const char* t : texts) {
    std::string text = t;
    for (std::size_t start = 0;;) {
      std::size_t nl = text.find('\n', start);
      // Each text gives at least one line: "a\nb" gives two, "a\n" gives "a" and a blank line, and
      // an empty text gives one blank line.
      lines.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return lines;
}

// Moves a highlight over n choices with the arrows; confirm or F9 chooses
// (returns the index from 0), F1 leaves (-1). With other_keys_end, a further
// function key that the allowkey set names ends it too (returns n + the
// index, the key in the got-key value).
int choose(int n, int start, const std::function<void(int)>& draw, bool other_keys_end = false) {
  // Expects n of at least 1 and a start from 0 to n - 1. The arrows wrap round: with three
  // choices, up from 0 goes to 2 and down from 2 goes to 0.
  int at = start;
  for (;;) {
    draw(at);
    ScreenInput input = screen_input();
    switch (input.key) {
      case fkey::up: at = at > 0 ? at - 1 : n - 1; break;
      case fkey::down: at = at + 1 < n ? at + 1 : 0; break;
      case fkey::confirm:
      case fkey::accept: *Getfnkey() = *Getgotkey() = input.key; return at;
      case fkey::abandon: *Getfnkey() = *Getgotkey() = input.key; return -1;
      default:
        if (other_keys_end && key_in_allowed_set(input.key)) {
          *Getfnkey() = *Getgotkey() = input.key;
          // Adding n tells this ending from a plain choice while keeping the row: with 5 rows, a
          // further key on row 1 gives 6, and 6 % 5 is 1 again.
          return n + at;
        }
        screen_bell();
        break;
    }
  }
}

// A choice over no rows: waits for a function key of the allowkey set.
int wait_for_allowed_key() {
  for (;;) {
    ScreenInput input = screen_input();
    if (key_in_allowed_set(input.key)) return *Getfnkey() = *Getgotkey() = input.key;
    screen_bell();
  }
}

}  // namespace

void popup_list(const std::vector<const char*>& lines) {
  ScreenBox box;
  box.lines = split_lines(lines);
  // A box already up is changed in place, so repeated progress texts do not pile up boxes that
  // popdown could not remove.
  if (progress_box())
    vscreen().replace_box(progress_box(), box);
  else
    progress_box() = vscreen().push_box(box);
}

void popdown() {
  if (progress_box()) vscreen().pop_box(progress_box());
  progress_box() = 0;
}

int poplist_list(const std::vector<const char*>& lines) {
  ScreenBox box;
  box.lines = split_lines(lines);
  int id = vscreen().push_box(box);
  int key = getkey(1);
  vscreen().pop_box(id);
  return key;
}

int pop_s(const char* name, const char* text, const char* caption) {
  const std::string line = std::string(name ? name : "") + ": " + (text ? text : "");
  return poplist_list({caption ? caption : "", line.c_str()});
}

int pop_i(const char* name, int number, const char* caption) {
  return pop_s(name, std::to_string(number).c_str(), caption);
}

int fpopmsg_list(const char* key, const std::vector<const char*>& texts) {
  std::vector<const char*> list = texts;
  // The null ends the list for fmsg_list, which is given a bare pointer and no count.
  list.push_back(nullptr);
  std::string text = fmsg_list(key, list.data());
  std::string press = fmsg("scr_press_key", getlabel(fkey::confirm), 0);
  // The restriction serves the next wait only, so it is set right before the box that waits. With
  // one key allowed, the message stays until it is confirmed.
  allowkey(fkey::confirm, 0);
  return poplist_list({text.c_str(), "", press.c_str()});
}

int confdel(int, int, const char* text) {
  // A caller that gives no question of its own asks the general one.
  std::string question = text && *text ? text : fmsg("scr_delete_question", 0);
  std::string keys = fmsg("scr_confirm_delete", 0);
  // With only these two keys let through, anything but accept is the abandon key and means no.
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist_list({question.c_str(), "", keys.c_str()}) == fkey::accept ? 1 : 0;
}

int confirm(const char* message_key, int key) {
  // A key of 0 or less stands for the accept key. The same value goes into the text, the allowed
  // keys and the comparison, so the key shown is the one that confirms.
  const int confirming = key > 0 ? key : fkey::accept;
  const std::string question = fmsg(message_key ? message_key : "", 0);
  const std::string keys = fmsg("scr_confirm_keys", getlabel(confirming), 0);
  allowkey(fkey::abandon, confirming, 0);
  return poplist_list({question.c_str(), "", keys.c_str()}) == confirming ? 1 : 0;
}

int pcselbrw_list(const std::vector<const char*>& options) {
  if (options.empty()) return 0;
  ScreenBox box;
  for (const char* o : options) box.lines.push_back(o);
  int id = vscreen().push_box(box);
  int chosen = choose(static_cast<int>(options.size()), 0, [&](int at) {
    // The box is replaced at each step under the same id, so it keeps its place while the
    // highlight moves.
    box.highlight = at;
    vscreen().replace_box(id, box);
  });
  vscreen().pop_box(id);
  // The result is 2 for the first option, 3 for the second and so on; 0 means that the list was
  // left or had no options.
  return chosen < 0 ? 0 : chosen + 2;
}

int choose(const char* form_name, const char* field_name, int first_row, int last_row, int* chosen) {
  OpenForm* form = find_open_form(form_name);
  const FormField* field = form ? form->model.find(field_name ? field_name : "") : nullptr;
  if (!field || !chosen) return 0;
  // The wanted rows are cut to those the field has: rows 0 to 20 of a 12-row field become 1 to 12.
  const int first = std::max(first_row, 1);
  const int last = std::min(last_row, std::max(field->rows, 1));
  const bool other_keys_end = allowed_keys_named();
  // With no rows, the function keys named by allowkey can still be used. Without such keys there
  // is nothing to wait for, and the result is 0.
  if (last < first) return other_keys_end ? wait_for_allowed_key() : 0;
  // A chosen row outside the range starts the highlight on the first row.
  const int start = *chosen >= first && *chosen <= last ? *chosen - first : 0;
  const int mark_column = field->column > 1 ? field->column - 1 : 1;
  int previous = -1;
  const auto mark = [&](int at, char c) {
    vscreen().put(field->line + first + at - 1, mark_column, std::string(1, c));
  };
  const int rows = last - first + 1;
  const int at = choose(
      rows, start,
      [&](int current) {
        if (previous >= 0) mark(previous, ' ');
        mark(current, '>');
        vscreen().set_cursor(field->line + first + current - 1, field->column);
        previous = current;
      },
      other_keys_end);
  if (previous >= 0) mark(previous, ' ');
  // The remainder undoes the n added for a further key, so the row is stored for either ending.
  // Leaving with the abandon key keeps the caller's value.
  if (at >= 0) *chosen = first + at % rows;
  return *Getgotkey();
}

namespace {
// The menu over the fields declared with usefield on a form without options:
// the cursor moves over the fields (an array field at its element).
int menu_over_fields(OpenForm* form, int count, int first) {
  struct Place {
    int line, column;
  };
  std::vector<Place> places;
  for (int n = 1; n <= count; ++n) {
    std::string name;
    int subscript = 0;
    // Stopping at the first number that is not bound, or not on this form, keeps places without
    // gaps, so that a position plus 1 is the field's number.
    if (!BoundField(n, &name, &subscript)) break;
    const FormField* field = form->model.find(name);
    if (!field) break;
    // Subscripts 0 and 1 both stand on the field's first line; subscript 3 is two lines below.
    places.push_back({field->line + (subscript > 1 ? subscript - 1 : 0), field->column});
  }
  if (places.empty()) return 0;
  const int n = static_cast<int>(places.size());
  const int start = first >= 1 && first <= n ? first - 1 : 0;
  int previous = -1;
  auto mark = [&](int at, char c) {
    vscreen().put(places[at].line, places[at].column > 1 ? places[at].column - 1 : 1, std::string(1, c));
  };
  int at = start;
  for (;;) {
    if (previous >= 0) mark(previous, ' ');
    mark(at, '>');
    vscreen().set_cursor(places[at].line, places[at].column);
    previous = at;
    const ScreenInput input = screen_input();
    if (input.key == fkey::up || input.key == fkey::left) {
      at = at > 0 ? at - 1 : n - 1;
    } else if (input.key == fkey::down || input.key == fkey::right) {
      at = at + 1 < n ? at + 1 : 0;
    } else if (input.key != fkey::none && key_allowed(input.key)) {
      mark(at, ' ');
      // This loop reads keys itself, without getkey, so it has to use up the allowed set too, or
      // the set would carry over to the next wait.
      allowed_keys_used();
      *Getfnkey() = *Getgotkey() = input.key;
      // Any accepted key ends the menu, not just confirm. The result is the number of the marked
      // field, and the got-key value tells which key was pressed; abandon gives 0.
      return input.key == fkey::abandon ? 0 : at + 1;
    } else {
      screen_bell();
    }
  }
}
}  // namespace

int menu(int count, int first, int) {
  OpenForm* form = find_open_form(Get_useform());
  if (!form) return 0;
  if (form->model.options.empty()) return menu_over_fields(form, count, first);
  // The smaller of the two counts holds, so a count above the form's options cannot move the
  // marker past the last one.
  int n = std::min<int>(count, static_cast<int>(form->model.options.size()));
  if (n < 1) return 0;
  const auto& options = form->model.options;
  // choose passes only the new position, so the old one is remembered here to take its marker
  // away.
  int previous = -1;
  auto mark = [&](int at, char c) {
    vscreen().put(options[at].line, options[at].column > 1 ? options[at].column - 1 : 1, std::string(1, c));
  };
  // first counts from 1; a value outside 1 to n starts on the first option.
  int start = first >= 1 && first <= n ? first - 1 : 0;
  int chosen = choose(n, start, [&](int at) {
    if (previous >= 0) mark(previous, ' ');
    mark(at, '>');
    vscreen().set_cursor(options[at].line, options[at].column);
    previous = at;
  });
  if (previous >= 0) mark(previous, ' ');
  return chosen < 0 ? 0 : chosen + 1;
}
