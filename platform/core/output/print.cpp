// The print engine: forms in use, page keeping per output stream, block
// rendering and the bound field list.
#include "platform/core/output/print.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/output/print_form.h"
#include "platform/globals/globals.h"

namespace {

struct FormInUse {
  std::shared_ptr<const PrintForm> form;
  FILE* stream = nullptr;
};

// One value of a block being printed: its field, the element (from 1 of an
// array field, 0 of a plain one), the text, and whether it is a number
// (printed right-aligned). Where a field and element are given twice, the
// last one given is printed.
struct Value {
  std::string_view field;
  int element = 0;
  std::string_view text;
  bool number = false;
};
using Values = std::vector<Value>;

}  // namespace

// A page heading (a page mark keeps one too).
namespace print_page {

// A page heading's values, kept to print it again on each new page.
struct KeptValue {
  std::string field;
  int element = 0;
  std::string text;
};

struct Heading {
  std::shared_ptr<const PrintForm> form;
  const PrintBlock* block = nullptr;
  std::vector<KeptValue> values;
};

}  // namespace print_page

namespace {

using print_page::Heading;
using print_page::KeptValue;

// Page state of one output stream.
struct Output {
  int line = 0;               // lines printed on the current page
  bool written = false;       // anything printed yet
  bool page_ended = false;    // the next line starts a new page
  int page_length = 0;
  int foot_lines = 0;
  std::unique_ptr<Heading> heading;
};

struct Bound {
  std::string field;
  int subscript = 0;
  const char* value = nullptr;
  bool number = false;
};

struct PrintState {
  std::vector<FormInUse> forms;  // the last selected first
  std::map<FILE*, Output> outputs;
  std::vector<Bound> bound;
};

PrintState& state() {
  static PrintState s;
  return s;
}

constexpr int max_bound_fields = 10000;

int set_status(int status) {
  *Getprinterr() = status;
  return status;
}

// Text at a caller's address, bounded, for values of the bound field list.
std::string_view bound_text(const char* value) {
  return value ? std::string_view(value, strnlen(value, 4096)) : std::string_view();
}

// The value given last for the field and element, or none.
const Value* find_value(const Values& values, const std::string& field, int element) {
  for (auto v = values.rbegin(); v != values.rend(); ++v)
    if (v->element == element && v->field == field) return &*v;
  return nullptr;
}

std::vector<std::string> render(const PrintBlock& block, const Values& values) {
  std::vector<std::string> lines = block.lines;
  for (const PrintField& f : block.fields) {
    for (int e = 1; e <= f.elements; ++e) {
      int key_element = f.elements > 1 ? e : 0;
      const Value* found = find_value(values, f.name, key_element);
      if (!found && f.elements > 1 && e == 1) found = find_value(values, f.name, 0);
      if (!found) continue;
      std::string text(found->text);
      // A text wider than its field loses its padding first, so that a
      // number formatted wide still shows its digits.
      if (text.size() > static_cast<std::size_t>(f.width)) {
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
      }
      text = text.substr(0, static_cast<std::size_t>(f.width));
      // A value never adds lines or pages of its own.
      std::replace_if(text.begin(), text.end(),
                      [](char c) { return c == '\n' || c == '\r' || c == '\f'; }, ' ');
      // The number mark goes with the field and element looked for, not
      // with an array field's plain value standing for its first element.
      const Value* marked = found->element == key_element ? found : find_value(values, f.name, key_element);
      bool right = f.right || (marked && marked->number);
      std::string cell(static_cast<std::size_t>(f.width), ' ');
      cell.replace(right ? cell.size() - text.size() : 0, text.size(), text);
      std::string& line = lines[static_cast<std::size_t>(f.line + e - 2)];
      std::size_t at = static_cast<std::size_t>(f.column - 1);
      if (line.size() < at + cell.size()) line.resize(at + cell.size(), ' ');
      line.replace(at, cell.size(), cell);
    }
  }
  for (std::string& line : lines) {
    std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
  }
  return lines;
}

bool write_lines(FILE* stream, Output& out, const std::vector<std::string>& lines);

// Starts the page if the last one ended: a form feed line, then the heading.
bool open_page(FILE* stream, Output& out) {
  if (!out.page_ended) return true;
  out.page_ended = false;
  out.line = 0;
  if (std::fputs("\f\n", stream) < 0) return false;
  if (out.heading) {
    Values values;
    for (const KeptValue& v : out.heading->values) values.push_back({v.field, v.element, v.text, false});
    auto lines = render(*out.heading->block, values);
    return write_lines(stream, out, lines);
  }
  return true;
}

bool write_lines(FILE* stream, Output& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (std::fputs(line.c_str(), stream) < 0 || std::fputc('\n', stream) == EOF) return false;
  }
  out.line += static_cast<int>(lines.size());
  out.written = true;
  return true;
}

bool fits(const Output& out, const PrintBlock& block, int height) {
  if (out.page_length <= 0) return true;
  int limit = out.page_length - (block.foot ? 0 : out.foot_lines);
  return out.line + height <= limit;
}

int emit(FILE* stream, Output& out, const PrintBlock& block,
         const std::vector<std::string>& lines) {
  if (!open_page(stream, out)) return set_status(printstatus::write_failed);
  int height = static_cast<int>(lines.size());
  if (!fits(out, block, height)) {
    int heading_lines = out.heading ? static_cast<int>(out.heading->block->lines.size()) : 0;
    bool page_is_fresh = out.line <= heading_lines;
    if (page_is_fresh) {
      // Not even an empty page holds it: print it rather than refuse forever.
    } else if (out.heading) {
      out.page_ended = true;
      if (!open_page(stream, out)) return set_status(printstatus::write_failed);
    } else {
      return set_status(printstatus::page_full);
    }
  }
  if (!write_lines(stream, out, lines)) return set_status(printstatus::write_failed);
  if (block.foot) out.page_ended = true;
  return set_status(printstatus::ok);
}

// The form in use that holds the block, the last selected first.
const FormInUse* form_with_block(const char* block) {
  if (!block) return nullptr;
  for (const FormInUse& use : state().forms)
    if (use.stream && use.form->block(block)) return &use;
  return nullptr;
}

int print_values(const char* block, const Values& values, bool heading) {
  const FormInUse* use = form_with_block(block);
  if (!use) return set_status(printstatus::no_block);
  const PrintBlock& b = *use->form->block(block);
  Output& out = state().outputs[use->stream];
  if (!heading) return emit(use->stream, out, b, render(b, values));
  // A new heading is printed once: where the page stands when it fits, else
  // at the top of the next page, which prints the heading by itself.
  std::vector<KeptValue> kept;
  for (const Value& v : values) kept.push_back({std::string(v.field), v.element, std::string(v.text)});
  out.heading = std::make_unique<Heading>(Heading{use->form, &b, std::move(kept)});
  if (!out.page_ended && !fits(out, b, static_cast<int>(b.lines.size())) && out.written)
    out.page_ended = true;
  if (out.page_ended) {
    if (!open_page(use->stream, out)) return set_status(printstatus::write_failed);
    return set_status(printstatus::ok);
  }
  if (!write_lines(use->stream, out, render(b, values)))
    return set_status(printstatus::write_failed);
  return set_status(printstatus::ok);
}

Values values_of(const std::vector<PrintValue>& given) {
  Values values;
  values.reserve(given.size());
  for (const PrintValue& v : given)
    if (v.field) values.push_back({v.field, v.element, v.value ? std::string_view(v.value) : std::string_view()});
  return values;
}

}  // namespace

int useprint(const char* form, FILE* stream) {
  auto found = form && stream ? find_print_form(form) : nullptr;
  if (!found) {
    set_status(printstatus::no_block);
    return -1;
  }
  auto& forms = state().forms;
  forms.erase(std::remove_if(forms.begin(), forms.end(),
                             [&](const FormInUse& u) { return u.form->name == found->name; }),
              forms.end());
  forms.insert(forms.begin(), FormInUse{found, stream});
  Output& out = state().outputs[stream];
  if (found->page_length > 0) {
    out.page_length = found->page_length;
    out.foot_lines = found->foot_lines;
  }
  set_status(printstatus::ok);
  return 0;
}

int endprint(const char* form) {
  auto& forms = state().forms;
  auto it = std::find_if(forms.begin(), forms.end(),
                         [&](const FormInUse& u) { return form && u.form->name == form; });
  if (it == forms.end()) return -1;
  for (auto& [stream, out] : state().outputs)
    if (out.heading && out.heading->form == it->form) out.heading.reset();
  forms.erase(it);
  return 0;
}

int print_block(const char* block, const std::vector<PrintValue>& values) {
  return print_values(block, values_of(values), false);
}

int print_heading(const char* block, const std::vector<PrintValue>& values) {
  return print_values(block, values_of(values), true);
}

int printblk(FILE* stream, int lines, int /*flag*/) {
  if (!stream || lines < 0) return set_status(printstatus::write_failed);
  Output& out = state().outputs[stream];
  if (!open_page(stream, out)) return set_status(printstatus::write_failed);
  if (out.page_length > 0 && out.line + lines > out.page_length - out.foot_lines) {
    out.page_ended = true;  // empty lines past the page end only start a new page
    return set_status(printstatus::ok);
  }
  if (!write_lines(stream, out, std::vector<std::string>(static_cast<std::size_t>(lines))))
    return set_status(printstatus::write_failed);
  return set_status(printstatus::ok);
}

int printpg(FILE* stream) {
  if (!stream) return set_status(printstatus::write_failed);
  Output& out = state().outputs[stream];
  if (out.written) out.page_ended = true;
  return set_status(printstatus::ok);
}

int usefield(int n, const char* field, int subscript, const char* value, const char* type) {
  if (n < 1 || n > max_bound_fields || !field) return -1;
  auto& bound = state().bound;
  bound.resize(static_cast<std::size_t>(n));
  bool number = type && (type[0] == 'N' || type[0] == 'M');
  bound[static_cast<std::size_t>(n - 1)] = Bound{field, subscript, value, number};
  return 0;
}

bool BoundField(int n, std::string* field, int* subscript) {
  const auto& bound = state().bound;
  if (n < 1 || n > static_cast<int>(bound.size())) return false;
  const Bound& b = bound[static_cast<std::size_t>(n - 1)];
  if (field) *field = b.field;
  if (subscript) *subscript = b.subscript;
  return true;
}

int printout(const char* block, int count) {
  const auto& bound = state().bound;
  Values values;
  int last = std::min(count, static_cast<int>(bound.size()));
  for (int i = 0; i < last; ++i) {
    const Bound& b = bound[static_cast<std::size_t>(i)];
    if (b.field.empty()) continue;
    values.push_back({b.field, b.subscript, bound_text(b.value), b.number});
  }
  return print_values(block, values, false);
}

int newprintout(const char* block) {
  return printout(block, static_cast<int>(state().bound.size()));
}

namespace {

// The form in use of that name, else the one the print files hold.
std::shared_ptr<const PrintForm> enquired_form(const char* form) {
  std::shared_ptr<const PrintForm> found;
  for (const FormInUse& use : state().forms)
    if (form && use.form->name == form) found = use.form;
  return found ? found : find_print_form(form);
}

}  // namespace

int PFieldenq(const char* form, int* value, char* field, int* line, int* column, int* width,
              int* block_number, int* elements, int* right, int* page_length) {
  std::shared_ptr<const PrintForm> found = enquired_form(form);
  if (!found) return -1;
  const PrintBlock* in = nullptr;
  const PrintField* f = field && *field ? found->field(std::string(field), &in)
                                        : found->field(*Getfieldnum(), &in);
  if (!f) {
    if (value) *value = -1;
    return 0;
  }
  if (field && !*field) std::snprintf(field, 32, "%s", f->name.c_str());
  if (value) *value = f->number;
  if (line) *line = f->line;
  if (column) *column = f->column;
  if (width) *width = f->width;
  if (block_number) *block_number = static_cast<int>(in - found->blocks.data()) + 1;
  if (elements) *elements = f->elements;
  if (right) *right = f->right ? 1 : 0;
  if (page_length) *page_length = found->page_length;
  *Getfieldnum() = f->number;
  return 1;
}

int FillSubForms(const char* form, char (*names)[print_name_size]) {
  std::shared_ptr<const PrintForm> found = enquired_form(form);
  if (!found) return -1;
  int count = 0;
  for (const PrintBlock& block : found->blocks) {
    if (count == print_subform_max) break;
    std::snprintf(names[count++], print_name_size, "%s", block.name.c_str());
  }
  return count;
}

int FieldOnSubform(const char*, const char* form, const char* subform, const char* field) {
  std::shared_ptr<const PrintForm> found = enquired_form(form);
  const PrintBlock* block = found && subform ? found->block(subform) : nullptr;
  if (!block || !field) return 0;
  for (const PrintField& candidate : block->fields)
    if (candidate.name == field) return 1;
  return 0;
}

void print_stream_closing(FILE* stream) {
  for (FormInUse& use : state().forms)
    if (use.stream == stream) use.stream = nullptr;
  state().outputs.erase(stream);
}

struct PrintPageMark {
  bool kept = false;  // the stream had a page state
  int line = 0;
  bool written = false;
  bool page_ended = false;
  int page_length = 0;
  int foot_lines = 0;
  std::optional<print_page::Heading> heading;
};

std::shared_ptr<const PrintPageMark> print_page_mark(FILE* stream) {
  auto mark = std::make_shared<PrintPageMark>();
  auto it = state().outputs.find(stream);
  if (it == state().outputs.end()) return mark;
  const Output& out = it->second;
  mark->kept = true;
  mark->line = out.line;
  mark->written = out.written;
  mark->page_ended = out.page_ended;
  mark->page_length = out.page_length;
  mark->foot_lines = out.foot_lines;
  if (out.heading) mark->heading = *out.heading;
  return mark;
}

void print_page_restore(FILE* stream, const PrintPageMark& mark) {
  if (!mark.kept) {
    // The stream had printed nothing: it starts afresh, keeping the page
    // size of the forms selected on it since.
    auto it = state().outputs.find(stream);
    if (it == state().outputs.end()) return;
    Output& out = it->second;
    out.line = 0;
    out.written = false;
    out.page_ended = false;
    out.heading.reset();
    return;
  }
  Output& out = state().outputs[stream];
  out.line = mark.line;
  out.written = mark.written;
  out.page_ended = mark.page_ended;
  out.page_length = mark.page_length;
  out.foot_lines = mark.foot_lines;
  out.heading = mark.heading ? std::make_unique<print_page::Heading>(*mark.heading) : nullptr;
}
