// Reading print-form files and finding a form by name.
#include "platform/core/output/print_form.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/output/resources.h"
#include "platform/globals/globals.h"

namespace {

// Reads print-form files into shared, read-only forms and hands them out by name. find_print_form
// goes through the candidate files in order, parses a file the first time it is reached and caches
// the result by path until print_forms_reload empties the cache. The parser works line by line on
// one open form and one open block, so a page, foot or block line needs a form before it, and text
// and field lines need a block. A form joins the result only when the next form line or the end of
// the file closes it.
constexpr std::size_t max_name = 31;
constexpr int max_line_width = 400;
constexpr int max_fields = 199;
constexpr std::size_t max_translation = 21;

bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > max_name) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The range is checked on the wide number before it is narrowed, and value is left alone on
// failure. Reading stops at the first character that is no digit, so "12x" gives 12 and leaves "x"
// as the next word.
bool read_int(std::istringstream& in, int& value, int low, int high) {
  long long v = 0;
  if (!(in >> v) || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Checks what a block's lines and fields must agree on, once it is complete.
std::string check_block(PrintBlock& block) {
  for (const PrintField& f : block.fields) {
    int last_line = f.line + f.elements - 1;
    if (last_line > static_cast<int>(block.lines.size()))
      block.lines.resize(static_cast<std::size_t>(last_line));
  }
  if (block.lines.empty()) return "block " + block.name + " has no lines";
  return {};
}

struct FileCache {
  std::map<std::string, std::vector<std::shared_ptr<const PrintForm>>> files;
};

FileCache& print_form_cache() {
  static FileCache c;
  return c;
}

}  // namespace

const PrintBlock* PrintForm::block(const std::string& wanted) const {
  for (const PrintBlock& b : blocks)
    if (b.name == wanted) return &b;
  return nullptr;
}

// Field numbers run through the whole form, so at most one field matches. The block is reported
// through in only on a match.
const PrintField* PrintForm::field(int number, const PrintBlock** in) const {
  for (const PrintBlock& b : blocks)
    for (const PrintField& f : b.fields)
      if (f.number == number) {
        if (in) *in = &b;
        return &f;
      }
  return nullptr;
}

// A name may occur in several blocks; the first block in file order wins.
const PrintField* PrintForm::field(const std::string& wanted, const PrintBlock** in) const {
  for (const PrintBlock& b : blocks)
    for (const PrintField& f : b.fields)
      if (f.name == wanted) {
        if (in) *in = &b;
        return &f;
      }
  return nullptr;
}

// One bad line discards the whole file: the result is then empty and error holds the reason. On
// success error is not touched, so the caller passes it in empty.
std::vector<std::shared_ptr<const PrintForm>> parse_print_file(const std::string& path,
                                                               std::string* error) {
  std::vector<std::shared_ptr<const PrintForm>> forms;
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot be read";
    return {};
  }
  std::shared_ptr<PrintForm> form;
  // Points into form->blocks, which may move when a block is added, so it is set again after each
  // push_back.
  PrintBlock* block = nullptr;
  int field_count = 0;
  std::string line;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    *error = path + ":" + std::to_string(line_no) + ": " + why;
    return std::vector<std::shared_ptr<const PrintForm>>{};
  };
  auto close_form = [&]() -> std::string {
    if (!form) return {};
    for (PrintBlock& b : form->blocks) {
      std::string why = check_block(b);
      if (!why.empty()) return why;
    }
    forms.push_back(form);
    return {};
  };
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tested before the line is split into words, so that blanks and a leading "#" in the text
    // survive. A lone "|" gives an empty line.
    if (!line.empty() && line[0] == '|') {
      if (!block) return fail("text line outside a block");
      if (static_cast<int>(line.size()) - 1 > max_line_width) return fail("text line too long");
      block->lines.push_back(line.substr(1));
      continue;
    }
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "form") {
      std::string why = close_form();
      if (!why.empty()) return fail(why);
      std::string name;
      if (!(words >> name) || !valid_name(name)) return fail("bad form name");
      form = std::make_shared<PrintForm>();
      form->name = name;
      // The old pointer belongs to the previous form; clearing it makes text or fields before the
      // new form's first block an error.
      block = nullptr;
      field_count = 0;
    } else if (!form) {
      return fail("\"" + word + "\" before the first form");
    } else if (word == "page") {
      if (!read_int(words, form->page_length, 0, 10000)) return fail("bad page length");
    } else if (word == "foot") {
      if (!read_int(words, form->foot_lines, 0, 10000)) return fail("bad foot lines");
    } else if (word == "block") {
      std::string name, kind;
      if (!(words >> name) || !valid_name(name)) return fail("bad block name");
      if (form->block(name)) return fail("block " + name + " defined twice");
      form->blocks.push_back(PrintBlock{name, false, {}, {}});
      block = &form->blocks.back();
      if (words >> kind) {
        if (kind != "foot") return fail("unknown block kind " + kind);
        block->foot = true;
      }
    } else if (word == "field") {
      if (!block) return fail("field outside a block");
      PrintField f;
      if (!(words >> f.name) || !valid_name(f.name)) return fail("bad field name");
      // The last column counts too: column 391 with width 10 ends at 400 and passes, column 392
      // does not.
      if (!read_int(words, f.line, 1, 1000) || !read_int(words, f.column, 1, max_line_width) ||
          !read_int(words, f.width, 1, max_line_width) ||
          f.column + f.width - 1 > max_line_width)
        return fail("field " + f.name + ": line, column and width expected");
      std::string option;
      while (words >> option) {
        if (option == "right") {
          f.right = true;
        } else if (option == "array") {
          if (!read_int(words, f.elements, 1, 1000)) return fail("bad array size");
        } else if (option == "hidden") {
          f.hidden = true;
        } else if (option == "yesno") {
          f.yesno = true;
        } else if (option == "translate") {
          std::string from, to;
          if (!(words >> from >> to) || from.size() > max_translation || to.size() > max_translation)
            return fail("translate wants two texts of at most 21 characters");
          f.translations.emplace_back(from, to);
        } else {
          return fail("unknown field option " + option);
        }
      }
      for (const PrintField& other : block->fields)
        if (other.name == f.name) return fail("field " + f.name + " twice in a block");
      // Counted over all blocks of the form, so the 199th field is taken and the next one refused.
      if (++field_count > max_fields) return fail("more than 199 fields in a form");
      f.number = field_count;
      block->fields.push_back(f);
    } else {
      return fail("unknown line \"" + word + "\"");
    }
  }
  std::string why = close_form();
  if (!why.empty()) return fail(why);
  return forms;
}

std::shared_ptr<const PrintForm> find_print_form(const char* name) {
  if (!name) return nullptr;
  for (const std::string& path : resource_files("prints", Get_module(), Getc_appid(), ".prt")) {
    auto& files = print_form_cache().files;
    auto it = files.find(path);
    if (it == files.end()) {
      std::string error;
      auto forms = parse_print_file(path, &error);
      if (!error.empty()) std::fprintf(stderr, "print form file %s\n", error.c_str());
      // A file that failed is cached as an empty list, so its error is reported once and the
      // search goes on to the next file.
      it = files.emplace(path, std::move(forms)).first;
    }
    for (const auto& form : it->second)
      if (form->name == name) return form;
  }
  return nullptr;
}

// Forms already handed out stay alive through their shared pointers; a form in use keeps its old
// content until it is selected again.
void print_forms_reload() {
  print_form_cache().files.clear();
  resource_files_forget();
}
