// Forms of the current module and program: open, close, use, and writing
// texts into fields.
#include "platform/screen/forms.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/open_forms.h"
#include "platform/screen/vscreen.h"

namespace {

// Keeps the run's open forms by name, each with its own copy of the characters and highlight marks
// on its lines, and paints the virtual screen from those copies. openform loads a model, lays it
// out once and draws it. Values written later go through show_field_value, which changes the copy
// and the screen together, so that a form can be painted again when one over it closes. Whether a
// form counts as being on the screen depends on the count of page clears at its last drawing. The
// current form is only a name in the Get_useform buffer, separate from this map.
std::map<std::string, OpenForm>& open_forms() {
  static std::map<std::string, OpenForm> forms;
  return forms;
}

// The buffer must hold 32 bytes. strncpy writes no end zero when the name fills its 31 characters,
// so the last byte is set by hand. A null name leaves no form current.
void set_current(const char* name) {
  char* current = Get_useform();
  std::strncpy(current, name ? name : "", 31);
  current[31] = 0;
}

// Calls show(line, column, text) for every text, option and field element of
// the form in the order a fresh form is drawn (a field blank to its width).
template <class Show>
void each_item(const FormModel& model, Show show) {
  // Fields come after texts and options, so in a fresh form the blanks of a field replace any text
  // that shares its cells. Both area_of and lay_out walk the form through here and so see the same
  // items.
  for (const auto& t : model.texts) show(t.line, t.column, t.text);
  for (const auto& o : model.options) show(o.line, o.column, o.text);
  for (const auto& f : model.fields)
    for (int e = 0; e < std::max(f.rows, 1); ++e) show(f.line + e, f.column, std::string(std::max(f.width, 0), ' '));
}

// The lines from the form's first item to its last, kept on the screen.
FormArea area_of(const FormModel& model) {
  FormArea area{SCREEN_LINES + 1, 0};
  each_item(model, [&](int line, int, const std::string& text) {
    // An empty text or a field of width 0 shows nothing and must not stretch the area.
    if (text.empty()) return;
    area.top = std::min(area.top, line);
    area.bottom = std::max(area.bottom, line);
  });
  if (area.bottom == 0) return FormArea{};
  return FormArea{std::max(area.top, 1), std::min(area.bottom, SCREEN_LINES)};
}

// Writes text into the form's own cells from the position on; what falls
// outside its lines is not kept.
void keep(OpenForm& form, int line, int column, std::string_view text, bool marked) {
  if (line < form.area.top || line > form.area.bottom) return;
  std::string& cells = form.cells[line - form.area.top];
  std::string& marks = form.marks[line - form.area.top];
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const int at = column + i;
    // Text that crosses an edge of the screen loses only the characters outside: "abcd" at column
    // -1 leaves "cd" in columns 1 and 2.
    if (at < 1 || at > SCREEN_COLUMNS) continue;
    cells[at - 1] = text[i];
    marks[at - 1] = marked ? '*' : ' ';
  }
}

// A fresh form: blank lines, then its texts, options and blank fields.
void lay_out(OpenForm& form) {
  // The area has to be set first: it gives the number of rows, and keep drops whatever lies
  // outside it.
  form.area = area_of(form.model);
  const int lines = std::max(form.area.bottom - form.area.top + 1, 0);
  form.cells.assign(lines, std::string(SCREEN_COLUMNS, ' '));
  form.marks.assign(lines, std::string(SCREEN_COLUMNS, ' '));
  each_item(form.model, [&](int line, int column, const std::string& text) { keep(form, line, column, text, false); });
}

// Shows the form's lines that lie from first to last.
void paint(const OpenForm& form, int first, int last) {
  VirtualScreen& screen = vscreen();
  for (int line = std::max(form.area.top, first); line <= std::min(form.area.bottom, last); ++line) {
    const std::string& cells = form.cells[line - form.area.top];
    const std::string& marks = form.marks[line - form.area.top];
    for (int column = 1; column <= SCREEN_COLUMNS;) {
      // Runs of cells alike in highlighting, as they were written.
      int end = column;
      while (end < SCREEN_COLUMNS && marks[end] == marks[column - 1]) ++end;
      // Each put takes a single highlight setting, hence one call per run. Columns count from 1
      // and string positions from 0: with columns 5 to 8 marked, column is 5 and end stops at 8,
      // so 4 characters from position 4 are written and the next run starts at column 9.
      screen.put(line, column, std::string_view(cells).substr(column - 1, end - column + 1), -1,
                 marks[column - 1] == '*');
      column = end + 1;
    }
  }
}

// A page clear changes the count, so forms drawn before it stop counting as shown without being
// visited one by one.
bool on_screen(const OpenForm& form) { return form.drawn && form.shown_on == vscreen().clears(); }

// Draws the form over its whole lines, so that nothing of what stood there
// before shows through.
void draw(OpenForm& form) {
  static unsigned long drawings = 0;
  paint(form, form.area.top, form.area.bottom);
  form.shown_on = vscreen().clears();
  // The counter is raised before it is stored, so 0 stays the mark of a form never drawn and a
  // larger number means a form lying further up.
  form.drawn = ++drawings;
}

// Takes a closed form off the screen: its lines show the header again where
// it has one, else blanks; then the forms still on the screen show again what
// they hold there, the one drawn last on top.
void take_off(const OpenForm& closed) {
  // The closed form must already be out of open_forms, or it would be painted again with the forms
  // beneath it.
  const FormArea& a = closed.area;
  for (int line = a.top; line <= a.bottom; ++line) vscreen().uncover(line, 1, SCREEN_COLUMNS);
  std::vector<const OpenForm*> beneath;
  for (const auto& [name, form] : open_forms())
    if (on_screen(form)) beneath.push_back(&form);
  // The map runs in name order, which says nothing about stacking. Painting from the oldest
  // drawing to the newest leaves the latest form on top.
  std::sort(beneath.begin(), beneath.end(), [](const OpenForm* x, const OpenForm* y) { return x->drawn < y->drawn; });
  for (const OpenForm* form : beneath) paint(*form, a.top, a.bottom);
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
  // Looked up with find, so that writing a value does not add an attribute entry for the field.
  auto attribute = form.attributes.find(field.name);
  const bool marked = attribute != form.attributes.end() && attribute->second != 0;
  std::string shown = value;
  // Cutting or padding to the exact width keeps the value inside its field and wipes the rest of a
  // longer earlier one: at width 5, "AB" gets three blanks and "ABCDEFG" becomes "ABCDE".
  shown.resize(static_cast<std::size_t>(std::max(field.width, 0)), ' ');
  keep(form, line, column, shown, marked);
  vscreen().put(line, column, shown, -1, marked);
}

// Reads the form's own cells, not the screen, so the answer holds even while another form covers
// the field. If fields share cells, it is the last text written there.
std::string shown_value(const OpenForm& form, const char* field_name, int element) {
  const FormField* field = form.model.find(field_name ? field_name : "");
  int line = 0, column = 0;
  // Element 0 is refused here, although field_position would take it as the first line.
  if (!field || element < 1 || !field_position(*field, element, line, column)) return "";
  std::string text = form.cells[line - form.area.top].substr(column - 1, std::max(field->width, 0));
  // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int openform(const char* name) {
  // A form that is already open keeps its values and attributes. It is only drawn again, which
  // puts it on top, and made current; its file is not read.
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
  lay_out(form);
  draw(form);
  // Moved into the map after drawing, so that the entry carries the drawing number and clear count
  // that on_screen and take_off rely on.
  open_forms()[name] = std::move(form);
  set_current(name);
  return 0;
}

int FieldExistence(const char* program, const char* form_name, const char* field) {
  FormModel model;
  std::string error;
  // Loads the form into a model of its own and touches no open form. A faulty file counts as a
  // missing field here, where openform would stop the run.
  if (load_form(Get_module(), program ? program : "", form_name ? form_name : "", model, error) != 1) return 0;
  return model.find(field ? field : "") ? 2 : 0;
}

void closform(const char* name) {
  auto it = open_forms().find(name ? name : "");
  if (it == open_forms().end()) return;
  // The form is moved out and erased before take_off, which still needs its area but must not find
  // it among the open forms.
  const OpenForm closed = std::move(it->second);
  open_forms().erase(it);
  if (on_screen(closed)) take_off(closed);
  // Closing a form that is not the current one leaves the current one as it is.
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
    // The pair has been read by now even if the form is not open, so the loop still reaches the
    // end of the arguments. An unknown field likewise loses only its own text.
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
    // Element 0 of "qty" writes to the separate field "qty_:", at that field's first element and
    // under its own attribute.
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
  // The empty text is padded to the field's width, so each element becomes blanks in the kept
  // cells and on the screen alike.
  for (int e = 1; e <= std::max(f->rows, 1); ++e) show_field_value(*form, *f, e, "");
}

int chattr(const char* form_name, const char* field, int, int attribute) {
  OpenForm* form = find_open_form(form_name);
  if (!form || !form->model.find(field ? field : "")) return 0;
  // The first use for a field creates its entry with 0, so the attribute returned is then plain.
  // Nothing is repainted: cells already written keep their marks.
  int& kept = form->attributes[field];
  const int previous = kept;
  kept = attribute;
  return previous;
}

void PutArrayWithAttribute(const char* form, const char* field, int element, int attribute, const char* text) {
  // The attribute is set, used for the one write and put back. The written cells stay highlighted
  // because marks are kept by cell, not by field.
  const int previous = chattr(form, field, element, attribute);
  putarray(form, field, element, text ? text : "", 0);
  chattr(form, field, element, previous);
}

int getinitval(const char* form_name, const char* field, char* destination, int size) {
  // Emptied before the lookup, so that an unknown form or field leaves an empty text and not the
  // caller's old bytes.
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
  // The field's number is its distance from the start of model.fields plus 1, so f has to point
  // into that vector and not at a copy.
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
