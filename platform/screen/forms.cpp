// Forms of the current module and program: open, close, use, and writing
// texts into fields.
#include "platform/screen/forms.h"

#include <algorithm>
#include <cstring>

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

void draw(const OpenForm& form) {
  VirtualScreen& screen = vscreen();
  for (const auto& t : form.model.texts) screen.put(t.line, t.column, t.text);
  for (const auto& o : form.model.options) screen.put(o.line, o.column, o.text);
  for (const auto& f : form.model.fields)
    for (int e = 0; e < std::max(f.rows, 1); ++e) {
      auto it = form.values.find(f.name);
      bool has = it != form.values.end() && static_cast<int>(it->second.size()) > e;
      screen.put(f.line + e, f.column, has ? it->second[e] : "", f.width);
    }
}

void blank(const OpenForm& form) {
  VirtualScreen& screen = vscreen();
  for (const auto& t : form.model.texts) screen.put(t.line, t.column, "", static_cast<int>(t.text.size()));
  for (const auto& o : form.model.options) screen.put(o.line, o.column, "", static_cast<int>(o.text.size()));
  for (const auto& f : form.model.fields)
    for (int e = 0; e < std::max(f.rows, 1); ++e) screen.put(f.line + e, f.column, "", f.width);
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
  std::size_t slot = static_cast<std::size_t>(std::max(element, 1) - 1);
  if (values.size() <= slot) values.resize(slot + 1);
  values[slot] = value;
  vscreen().put(line, column, value, field.width);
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

void closform(const char* name) {
  auto it = open_forms().find(name ? name : "");
  if (it == open_forms().end()) return;
  blank(it->second);
  if (std::strcmp(Get_useform(), name) == 0) set_current("");
  open_forms().erase(it);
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
