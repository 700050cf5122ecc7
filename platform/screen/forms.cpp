// Forms of the current module and program: open, close, use, and writing
// texts into fields.
#include "platform/screen/forms.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/open_forms.h"
#include "platform/screen/vscreen.h"

namespace {

std::map<std::string, OpenForm>& open_forms() {
  static std::map<std::string, OpenForm> forms;
  return forms;
}

void set_current(const char* name) {
  char* current = Get_useform();
  std::strncpy(current, name ? name : "", 31);
  current[31] = 0;
}

// Calls show(line, column, text, highlighted) for every text, option and
// field element of the form as it stands on the screen (a field's value
// padded to its width).
template <class Show>
void each_item(const OpenForm& form, Show show) {
  for (const auto& t : form.model.texts) show(t.line, t.column, t.text, false);
  for (const auto& o : form.model.options) show(o.line, o.column, o.text, false);
  for (const auto& f : form.model.fields) {
    auto it = form.values.find(f.name);
    auto marks = form.highlighted.find(f.name);
    for (int e = 0; e < std::max(f.rows, 1); ++e) {
      bool has = it != form.values.end() && static_cast<int>(it->second.size()) > e;
      std::string value = has ? it->second[e] : "";
      value.resize(static_cast<std::size_t>(std::max(f.width, 0)), ' ');
      bool marked = marks != form.highlighted.end() && static_cast<int>(marks->second.size()) > e && marks->second[e];
      show(f.line + e, f.column, value, marked);
    }
  }
}

bool on_screen(const OpenForm& form) { return form.drawn && form.shown_on == vscreen().clears(); }

void draw(OpenForm& form) {
  static unsigned long drawings = 0;
  VirtualScreen& screen = vscreen();
  each_item(form, [&](int line, int column, const std::string& text, bool marked) {
    screen.put(line, column, text, -1, marked);
  });
  form.shown_on = screen.clears();
  form.drawn = ++drawings;
}

// Takes a closed form off the screen: its cells are blanked, then the forms
// still on the screen show again what they hold in those cells, the one drawn
// last on top.
void take_off(const OpenForm& closed) {
  using Cells = std::array<std::bitset<SCREEN_COLUMNS + 1>, SCREEN_LINES + 1>;
  Cells covered;
  VirtualScreen& screen = vscreen();
  auto inside = [](int line, int column) {
    return line >= 1 && line <= SCREEN_LINES && column >= 1 && column <= SCREEN_COLUMNS;
  };
  each_item(closed, [&](int line, int column, const std::string& text, bool) {
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
      if (inside(line, column + i)) covered[line].set(column + i);
    screen.put(line, column, "", static_cast<int>(text.size()));
  });
  std::vector<const OpenForm*> beneath;
  for (const auto& [name, form] : open_forms())
    if (on_screen(form)) beneath.push_back(&form);
  std::sort(beneath.begin(), beneath.end(), [](const OpenForm* a, const OpenForm* b) { return a->drawn < b->drawn; });
  for (const OpenForm* form : beneath)
    each_item(*form, [&](int line, int column, const std::string& text, bool marked) {
      for (int i = 0; i < static_cast<int>(text.size()); ++i)
        if (inside(line, column + i) && covered[line].test(column + i))
          screen.put(line, column + i, std::string_view(&text[i], 1), -1, marked);
    });
}

}  // namespace

OpenForm* find_open_form(const char* name) {
  auto it = open_forms().find(name ? name : "");
  return it == open_forms().end() ? nullptr : &it->second;
}

bool field_position(const FormField& field, int element, int& line, int& column) {
  if (element < 0 || element > std::max(field.rows, 1)) return false;
  line = field.line + std::max(element, 1) - 1;
  column = field.column;
  return true;
}

void show_field_value(OpenForm& form, const FormField& field, int element, const std::string& value) {
  int line = 0, column = 0;
  if (!field_position(field, element, line, column)) return;
  auto& values = form.values[field.name];
  auto& marks = form.highlighted[field.name];
  std::size_t slot = static_cast<std::size_t>(std::max(element, 1) - 1);
  if (values.size() <= slot) values.resize(slot + 1);
  if (marks.size() <= slot) marks.resize(slot + 1);
  values[slot] = value;
  auto attribute = form.attributes.find(field.name);
  marks[slot] = attribute != form.attributes.end() && attribute->second != 0;
  vscreen().put(line, column, value, field.width, marks[slot]);
}

int openform(const char* name) {
  if (OpenForm* open = find_open_form(name)) {
    draw(*open);
    set_current(name);
    return 0;
  }
  OpenForm form;
  std::string error;
  int found = load_form(Get_module(), Getc_appid(), name, form.model, error);
  if (found < 0) aborterr(error.c_str());
  if (found == 0) return dbstatus::missing;
  draw(form);
  open_forms()[name] = std::move(form);
  set_current(name);
  return 0;
}

int FieldExistence(const char* program, const char* form_name, const char* field) {
  FormModel model;
  std::string error;
  if (load_form(Get_module(), program ? program : "", form_name ? form_name : "", model, error) != 1) return 0;
  return model.find(field ? field : "") ? 2 : 0;
}

void closform(const char* name) {
  auto it = open_forms().find(name ? name : "");
  if (it == open_forms().end()) return;
  const OpenForm closed = std::move(it->second);
  open_forms().erase(it);
  if (on_screen(closed)) take_off(closed);
  if (std::strcmp(Get_useform(), name) == 0) set_current("");
}

void useform(const char* name) {
  if (find_open_form(name)) set_current(name);
}

void putfield_list(const char* form_name, const std::vector<screen_detail::Arg>& args) {
  OpenForm* form = find_open_form(form_name);
  screen_detail::ArgReader reader(args);
  while (!reader.at_end()) {
    const char* field = reader.text();
    const char* text = reader.text();
    if (!form) continue;
    if (const FormField* f = form->model.find(field)) show_field_value(*form, *f, 1, text);
  }
}

void putarray_list(const char* form_name, const std::vector<screen_detail::Arg>& args) {
  OpenForm* form = find_open_form(form_name);
  screen_detail::ArgReader reader(args);
  while (!reader.at_end()) {
    std::string field = reader.text();
    int element = static_cast<int>(reader.number());
    const char* text = reader.text();
    if (!form) continue;
    if (element == 0) {
      if (const FormField* label = form->model.find(field + "_:")) show_field_value(*form, *label, 1, text);
    } else if (const FormField* f = form->model.find(field)) {
      if (element >= 1 && element <= std::max(f->rows, 1)) show_field_value(*form, *f, element, text);
    }
  }
}

int arraylim(const char* form_name, const char* field, int* low, int* high) {
  OpenForm* form = find_open_form(form_name);
  const FormField* f = form ? form->model.find(field ? field : "") : nullptr;
  if (low) *low = f ? 1 : 0;
  if (high) *high = f ? std::max(f->rows, 1) : 0;
  return f ? 1 : 0;
}

void clearsub(const char* form_name, const char* field) {
  OpenForm* form = find_open_form(form_name);
  const FormField* f = form ? form->model.find(field ? field : "") : nullptr;
  if (!f) return;
  for (int e = 1; e <= std::max(f->rows, 1); ++e) show_field_value(*form, *f, e, "");
}

int chattr(const char* form_name, const char* field, int, int attribute) {
  OpenForm* form = find_open_form(form_name);
  if (!form || !form->model.find(field ? field : "")) return 0;
  int& kept = form->attributes[field];
  const int previous = kept;
  kept = attribute;
  return previous;
}

void PutArrayWithAttribute(const char* form, const char* field, int element, int attribute, const char* text) {
  const int previous = chattr(form, field, element, attribute);
  putarray(form, field, element, text ? text : "", 0);
  chattr(form, field, element, previous);
}

int getinitval(const char* form_name, const char* field, char* destination, int size) {
  if (destination && size > 0) destination[0] = 0;
  OpenForm* form = find_open_form(form_name);
  const FormField* f = form ? form->model.find(field ? field : "") : nullptr;
  if (!f) return 0;
  if (destination && size > 0) {
    std::strncpy(destination, f->initial.c_str(), static_cast<std::size_t>(size - 1));
    destination[size - 1] = 0;
  }
  return 1;
}

int fieldenq(const char* form_name, int* number, const char* field, int* line, int* column, int* width,
             int* elements, int* first, int* last, int* initial_length) {
  OpenForm* form = find_open_form(form_name);
  const FormField* f = form ? form->model.find(field ? field : "") : nullptr;
  if (!f) return 0;
  auto set = [](int* target, int value) {
    if (target) *target = value;
  };
  set(number, static_cast<int>(f - form->model.fields.data()) + 1);
  set(line, f->line);
  set(column, f->column);
  set(width, f->width);
  set(elements, f->rows);
  set(first, 1);
  set(last, std::max(f->rows, 1));
  set(initial_length, static_cast<int>(f->initial.size()));
  return 1;
}
