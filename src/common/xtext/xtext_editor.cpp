// The extended-text editor.
#include "src/common/xtext/xtext_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_rows.h"

namespace {

// Its own name: the programs that call the editor have a form "main" open.
constexpr const char* kForm = "xtext_editor";

constexpr int most_lines_a_page = 10;
constexpr int fields_a_line = 2;

bool valid_print_code(const char* code) {
  const std::string text = fit_text(code, 2);
  return text == "  " || text == "d " || text == "di" || text == "ds" || text == "dx";
}

class Editor {
 public:
  Editor(int type, const char* owner, bool include_allowed)
      : type_(type), owner_(owner ? owner : ""), include_allowed_(include_allowed) {}

  void run() {
    int low = 0, high = 0;
    arraylim(kForm, "text", &low, &high);
    lines_a_page_ = std::min(high, most_lines_a_page);
    if (lines_a_page_ < 1) return;
    xtext_list_create(&list_);
    // A text that could not be read is not edited: saving what was read
    // of it would replace the stored text. A customer's text keeps its
    // include setting when it is saved, changed or not.
    if (xtext_load(type_, &list_, owner_.c_str(), type_ == 1 ? &include_ : nullptr) < 0) {
      const std::string why = dbi_error_text();
      fpopmsg("not_read", why.c_str(), 0);
    } else {
      while (edit_once()) {
      }
    }
    list_free(&list_);
  }

 private:
  // One input of a page and its key; false when the editor ends.
  bool edit_once() {
    show_keys();
    useform(kForm);
    const int fields = bind_page();
    putfield(kForm, "page", fmt_int(page_, 3), "pages", fmt_int(page_count(), 3), "statement", statement(), 0);
    WRecordSourceLocation("VALIDGET", "xtext_editor", 1);
    *Getfieldnum() = start_field_;
    enewget(0, fields, start_field_, 0, -1);
    const int key = *Getfnkey();
    const int field = *Getfieldnum();
    take_page(fields / fields_a_line);
    if (key == fkey::abandon) return false;
    if (!print_codes_valid(fields / fields_a_line)) return true;
    const int current = (page_ - 1) * lines_a_page_ + (field - 1) / fields_a_line + 1;
    switch (key) {
      case 2: search(current); break;
      case 3: page_ = 1, start_field_ = 1; break;
      case 4: insert_before(current); break;
      case 5: remove(current); break;
      case 6: next_page(); break;
      case 7: previous_page(); break;
      case fkey::accept: return !save();
      case 11:
        if (include_allowed_ && type_ == 1) include_ = !include_;
        break;
      default: break;
    }
    return true;
  }

  // Stores the text; a text that could not be stored stays in the editor
  // and the operator is told why. True when stored.
  bool save() {
    if (xtext_save(type_, &list_, owner_.c_str(), include_) != 0) return true;
    const std::string why = dbi_error_text();
    fpopmsg("not_saved", why.c_str(), 0);
    return false;
  }

  void show_keys() {
    const bool include_key = type_ == 1 && include_allowed_;
    const std::string first = join_msgs("f2_search", "f4_insert", "f5_delete_line", include_key ? "f11_include" : "",
                                         nullptr);
    const std::string second = join_msgs("1", "3", "6", "7", "9", nullptr);
    fkeys(first.c_str(), second.c_str(), 0);
    // F11 ends a page of type 1 whether or not the include may be changed.
    if (type_ == 1)
      setkeys(1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 9, 1, 11, 1, 0);
    else
      setkeys(1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 9, 1, 0);
  }

  // The page's lines on the screen, the list made long enough to hold them;
  // the number of fields bound.
  int bind_page() {
    int fields = 0;
    for (int i = 1; i <= lines_a_page_; ++i) {
      const int number = (page_ - 1) * lines_a_page_ + i;
      if (number > xtext_max_lines) break;
      xtext_line line{};
      if (number <= list_.record_count)
        list_read_nth_seq(&list_, number, &line);
      else
        list_insert(&list_, &line);
      std::snprintf(print_[i - 1], sizeof print_[i - 1], "%.2s", line.print_code);
      std::snprintf(text_[i - 1], sizeof text_[i - 1], "%s", line.text);
      AccessScreen(bindkind::input, nullptr, nullptr, ++fields, "prin", i, print_[i - 1], "S2", 0, 0);
      AccessScreen(bindkind::input, nullptr, nullptr, ++fields, "text", i, text_[i - 1], "S70", 0, 0);
    }
    return fields;
  }

  void take_page(int lines) {
    for (int i = 1; i <= lines; ++i) {
      xtext_line line{};
      std::snprintf(line.text, sizeof line.text, "%s", text_[i - 1]);
      std::snprintf(line.print_code, sizeof line.print_code, "%s", print_[i - 1]);
      if (list_read_nth_seq(&list_, (page_ - 1) * lines_a_page_ + i, scratch())) list_rewrite(&list_, &line);
    }
  }

  bool print_codes_valid(int lines) {
    int wrong = 0;
    for (int i = 1; i <= lines; ++i)
      if (!valid_print_code(print_[i - 1])) wrong = i;
    if (!wrong) return true;
    fpopmsg("prin_error", 0);
    start_field_ = fields_a_line * wrong - 1;
    *Getfnkey() = 0;
    return false;
  }

  void search(int current) {
    char wanted[41] = "";
    openform("search");
    fkeys(join_msgs("1", "9", nullptr), 0);
    // Only F1 and F9 end the search: the editor's other keys do nothing here
    // (the editor sets its own keys again before its next input).
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "xtext_editor", 2);
    getfield("search", 1, 0, "string", wanted, "S40", 0);
    closform("search");
    useform(kForm);
    if (*Getfnkey() != fkey::accept) return;
    std::string text = wanted;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    xtext_line line{};
    for (int number = current + 1; number <= list_.record_count; ++number) {
      list_read_nth_seq(&list_, number, &line);
      if (std::strstr(line.text, text.c_str())) {
        page_ = (number - 1) / lines_a_page_ + 1;
        start_field_ = fields_a_line * ((number - 1) % lines_a_page_ + 1);
        return;
      }
    }
    fpopmsg("text_not_found", 0);
  }

  void insert_before(int current) {
    if (list_.record_count >= xtext_max_lines) {
      fpopmsg("too_many_lines", 0);
      return;
    }
    const xtext_line blank{};
    list_write_at(&list_, current, &blank);
  }

  void remove(int current) {
    if (list_read_nth_seq(&list_, current, scratch())) list_erase(&list_);
  }

  void next_page() {
    if (page_ == (xtext_max_lines - 1) / lines_a_page_ + 1) {
      fpopmsg("no_further_pages", 0);
      return;
    }
    ++page_;
    start_field_ = 1;
  }

  void previous_page() {
    if (page_ == 1) {
      fpopmsg("first_page", 0);
      return;
    }
    --page_;
    start_field_ = 1;
  }

  int page_count() const { return list_.record_count == 0 ? 1 : (list_.record_count - 1) / lines_a_page_ + 1; }

  const char* statement() const {
    if (!include_allowed_) return "";
    return fmsg(include_ ? "include_text" : "exclude_text", 0);
  }

  xtext_line* scratch() { return &scratch_; }

  int type_;
  std::string owner_;
  bool include_allowed_;
  bool include_ = false;
  LinkedList list_{};
  int lines_a_page_ = 0;
  int page_ = 1;
  int start_field_ = 1;
  char print_[most_lines_a_page][3] = {};
  char text_[most_lines_a_page][xtext_text_size] = {};
  xtext_line scratch_{};
};

}  // namespace

void xtext_maintain(int type, const char* owner, int include_allowed) {
  if (!xtext_table(type)) return;
  ScopedApp app("sy", "xtext_maintenance");
  if (openform(kForm) < 0) return;
  Editor(type, owner, include_allowed != 0).run();
  closform(kForm);
}
