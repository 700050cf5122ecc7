// The field editor behind getfield, getarray and the bound-field calls.
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/screen/fieldformat.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/open_forms.h"
#include "platform/screen/screen_session.h"
#include "platform/screen/vscreen.h"

namespace {

// Edits form fields from the keyboard and stores accepted text in the callers' buffers.
// getfield_list and getarray_list build their field list from arguments, while bound_input builds
// it from what AccessScreen bound earlier; all three hand it to run_input, which returns the key
// that ended the input. The current field number is kept in the global behind Getfieldnum, from
// which a continued call resumes. The last list stays available to getfieldno.
struct InputField {
  std::string form;
  std::string name;
  int element = 1;  // array element, or 1 for a plain field
  char* buffer = nullptr;
  FieldFormat format;
  FieldCheck check = nullptr;
  void* data = nullptr;
};

// The last input list, for getfieldno.
std::vector<InputField>& last_list() {
  static std::vector<InputField> list;
  return list;
}

struct Binding {
  InputField field;
  int kind = bindkind::input;
  int occurrence = 0;  // as bound: 0 for a plain field
};
std::map<int, Binding>& bindings() {
  static std::map<int, Binding> table;
  return table;
}

// Null when the form is not open or has no field of that name; form receives the open form, or
// null, either way.
const FormField* form_field(const InputField& in, OpenForm*& form) {
  form = find_open_form(in.form.c_str());
  return form ? form->model.find(in.name) : nullptr;
}

// The scan stops at the format's width, so a buffer without a closing null is not read past its
// field.
std::string buffer_text(const InputField& in) {
  if (!in.buffer) return "";
  return std::string(in.buffer, strnlen(in.buffer, static_cast<std::size_t>(in.format.width)));
}

void show(const InputField& in, const std::string& text) {
  OpenForm* form = nullptr;
  if (const FormField* f = form_field(in, form)) show_field_value(*form, *f, in.element, text);
}

// The buffer must hold the format's width plus one byte, since the closing null goes behind the
// last character.
void store(InputField& in, const std::string& text) {
  if (!in.buffer) return;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(in.format.width));
  std::memcpy(in.buffer, text.data(), n);
  in.buffer[n] = 0;
}

FieldFormat format_of(const char* text) {
  FieldFormat format;
  if (!parse_field_format(text, format)) aborterr(("invalid field format \"" + std::string(text ? text : "") + "\"").c_str());
  return format;
}

bool takes_input(const InputField& in) {
  OpenForm* form = nullptr;
  return !in.format.display_only && form_field(in, form) != nullptr;
}

// Checks a value against its format and the field's check routine.
bool accept(InputField& in, const std::string& text) {
  std::string message;
  // The format is checked before anything is stored, so a malformed value never reaches the
  // buffer.
  if (!check_field_value(in.format, text, message)) {
    vscreen().set_message(message);
    return false;
  }
  // Stored before the check routine runs, because the routine receives only its data pointer and
  // no text. A value it refuses therefore stays in the buffer, and the message line is left as the
  // routine left it.
  store(in, text);
  if (in.check && in.check(in.data) == 0) return false;
  vscreen().set_message("");
  return true;
}

// Runs the input over a list; start is a field number from 1.
int run_input(std::vector<InputField> list, int start) {
  // Recorded before the first key is read, so a check routine can already ask getfieldno about
  // this list.
  last_list() = list;
  for (const auto& in : list) show(in, buffer_text(in));
  int count = static_cast<int>(list.size());
  auto step = [&](int from, int direction) {
    for (int i = 1; i <= count; ++i) {
      // Wraps at both ends: with 3 fields, one step down from 3 gives 1. One step up from 1 makes
      // the remainder -1, which adding count turns into 2, hence field 3. The last round of the
      // loop tries the starting field itself, so a sole input field leads back to itself.
      int at = ((from - 1 + direction * i) % count + count) % count + 1;
      if (takes_input(list[at - 1])) return at;
    }
    return 0;
  };
  // A start that cannot take input moves on to the next field that can; start 0 begins the search
  // at field 1.
  int current = start >= 1 && start <= count && takes_input(list[start - 1]) ? start : step(start, 1);
  // An empty list names no form, so the form in use decides which keys end the input.
  const std::string form_name = list.empty() ? std::string(Get_useform()) : list.front().form;
  auto end_with = [](int key) {
    vscreen().set_message("");
    return *Getfnkey() = *Getgotkey() = key;
  };
  if (current == 0) {
    // Nothing to type into: wait for a key that ends the input all the same.
    for (;;) {
      ScreenInput input = screen_input();
      if (key_ends_input(form_name.c_str(), input.key)) return end_with(input.key);
      screen_bell();
    }
  }
  std::string text = buffer_text(list[current - 1]);
  bool fresh = true;  // the first character typed replaces the value
  for (;;) {
    InputField& in = list[current - 1];
    *Getfieldnum() = current;
    OpenForm* form = nullptr;
    const FormField* f = form_field(in, form);
    int line = 0, column = 0;
    field_position(*f, in.element, line, column);
    // When the field is full the cursor stays on its last cell: with width 8 and 8 characters the
    // offset is 7, not 8.
    vscreen().set_cursor(line, column + std::min(static_cast<int>(text.size()), f->width - 1));
    ScreenInput input = screen_input();
    int key = input.key;
    if (key == 0) {
      // Clearing comes before the width test, so typing over a full, untouched value still works;
      // otherwise characters beyond the width are dropped.
      if (fresh) text.clear();
      fresh = false;
      if (static_cast<int>(text.size()) < in.format.width) text += typed_character(in.format, input.character);
      show(in, text);
      continue;
    }
    if (key == editkey::backspace || key == editkey::clear) {
      // On an untouched value backspace clears the whole field, as the clear key does.
      if (key == editkey::clear || fresh) text.clear();
      else if (!text.empty()) text.pop_back();
      fresh = false;
      show(in, text);
      continue;
    }
    int next = 0;
    if (key == fkey::confirm || key == fkey::down) {
      next = step(current, 1);
    } else if (key == fkey::up) {
      next = step(current, -1);
    } else if (key == fkey::abandon && key_ends_input(in.form.c_str(), key)) {
      // Abandoning skips accept: the text being typed is dropped, while values stored from fields
      // left earlier remain in their buffers. A form that does not end on this key gets the bell
      // instead.
      return end_with(key);
    } else if (key_ends_input(in.form.c_str(), key)) {
      // The current text must be accepted first, since the loop below leaves this field out and
      // works from the buffers.
      if (!accept(in, text)) {
        fresh = true;
        continue;
      }
      bool all_good = true;
      for (int i = 1; i <= count && all_good; ++i) {
        std::string value = buffer_text(list[i - 1]);
        // Fields the user never visited are checked here as well. The first one refused becomes
        // the current field, with its text loaded for editing.
        if (i != current && takes_input(list[i - 1]) && !accept(list[i - 1], value)) {
          all_good = false;
          current = i;
          text = value;
        }
      }
      fresh = true;
      if (all_good) return end_with(key);
      continue;
    } else {
      screen_bell();
      continue;
    }
    // Moving up is checked just like moving down, so a refused value holds the cursor. Its text
    // stays visible, but the next character typed replaces it.
    if (!accept(in, text)) {
      fresh = true;
      continue;
    }
    // Read back from the buffer rather than from text, so a change made there by the check routine
    // shows up.
    show(in, buffer_text(in));
    current = next;
    text = buffer_text(list[current - 1]);
    fresh = true;
  }
}

// Without the first-call flag the last field number wins when it is positive: start 1 after
// leaving field 4 resumes at 4.
int resume_point(int start, int first) { return first ? start : *Getfieldnum() > 0 ? *Getfieldnum() : start; }

int bound_input(int count, int start, int first) {
  std::vector<InputField> list;
  for (int n = 1; n <= count; ++n) {
    auto it = bindings().find(n);
    if (it == bindings().end()) {
      // The placeholder keeps list positions equal to bound field numbers.
      list.push_back(InputField{});  // a gap: no such field, never visited
      list.back().format.display_only = true;
      continue;
    }
    list.push_back(it->second.field);
  }
  return run_input(std::move(list), resume_point(start, first));
}

}  // namespace

int getfield_list(const char* form, int start, int first, const std::vector<screen_detail::Arg>& args) {
  std::vector<InputField> list;
  screen_detail::ArgReader reader(args);
  // Each round must take name, buffer and format in exactly this order, as the reader hands out
  // arguments in sequence.
  while (!reader.at_end()) {
    InputField in;
    in.form = form ? form : "";
    in.name = reader.text();
    in.buffer = reader.buffer();
    in.format = format_of(reader.text());
    list.push_back(in);
  }
  return run_input(std::move(list), resume_point(start, first));
}

int getarray_list(const char* form, int mode, int start, const std::vector<screen_detail::Arg>& args) {
  std::vector<InputField> list;
  screen_detail::ArgReader reader(args);
  while (!reader.at_end()) {
    InputField in;
    in.form = form ? form : "";
    in.name = reader.text();
    // The row comes between name and buffer, unlike in getfield_list.
    in.element = static_cast<int>(reader.number());
    in.buffer = reader.buffer();
    in.format = format_of(reader.text());
    list.push_back(in);
  }
  // Mode 1 begins at start; other modes resume.
  return run_input(std::move(list), resume_point(start, mode == 1));
}

int AccessScreen(int kind, FieldCheck check, void* data, int field_no, const char* field, int occurrence,
                 char* buffer, const char* format, int, int) {
  if (field_no < 1) return 0;
  Binding b;
  b.kind = kind;
  b.field.form = Get_useform();
  b.field.name = field ? field : "";
  b.field.element = occurrence > 0 ? occurrence : 1;
  // Kept apart from element, which is at least 1: printing needs to tell a plain field (0) from
  // element 1 of an array.
  b.occurrence = occurrence > 0 ? occurrence : 0;
  b.field.buffer = buffer;
  b.field.format = format_of(format);
  if (kind == bindkind::display) b.field.format.display_only = true;
  // The routine is kept for this kind only; with other kinds check and data are ignored.
  if (kind == bindkind::checked) b.field.check = check, b.field.data = data;
  // Binding a number again replaces its earlier binding.
  bindings()[field_no] = b;
  return 1;
}

int newget(int count, int start, int first) { return bound_input(count, start, first); }
int get(int count, int start, int first) { return bound_input(count, start, first); }
int enewget(int, int count, int start, int first, int) { return bound_input(count, start, first); }

void newput(int count) {
  for (int n = 1; n <= count; ++n) {
    auto it = bindings().find(n);
    // Display-only fields are shown too; unbound numbers are passed over.
    if (it != bindings().end()) show(it->second.field, buffer_text(it->second.field));
  }
}

int getfieldno(const char* field, int occurrence) {
  const auto& list = last_list();
  int element = occurrence > 0 ? occurrence : 1;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == (field ? field : "") && list[i].element == element) return static_cast<int>(i) + 1;
  // Reached when the last input list has no match, so bound fields can be found before any input
  // has run.
  for (const auto& [n, b] : bindings())
    if (b.field.name == (field ? field : "") && b.field.element == element) return n;
  return 0;
}

int printbound(const char* block, int count) {
  std::vector<std::string> texts;
  std::vector<const Binding*> bound;
  for (int n = 1; n <= count; ++n) {
    auto it = bindings().find(n);
    if (it == bindings().end()) continue;
    bound.push_back(&it->second);
    texts.push_back(buffer_text(it->second.field));
  }
  std::vector<PrintValue> values;
  // A separate pass, because the values point into texts: growing that vector could move its
  // strings and leave earlier pointers dangling. The bindings themselves stay put, being map
  // nodes.
  for (std::size_t i = 0; i < bound.size(); ++i)
    values.push_back({bound[i]->field.name.c_str(), bound[i]->occurrence, texts[i].c_str()});
  return print_block(block, values);
}
