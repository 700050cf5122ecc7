// Loading report forms into the run's form cache and finding their
// subforms and fields.
#include "src/qel/output/forms.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/output/print_form.h"
#include "platform/core/output/report_fields.h"
#include "platform/core/run/appstate.h"
#include "src/qel/diagnostics.h"
#include "src/qel/run/builtins.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// A subform is laid out on a screen's lines: at most 24 of them, each of
// at most 240 characters.
constexpr int kFormsMaxLines = 24;
constexpr std::size_t kFormsMaxLineWidth = 240;

struct form_entry {
  const char* key = nullptr;  // interned; "!" first for text rendering
  std::list<subform_desc> subforms;
};

// A list, so that loading another form leaves references and pointers into earlier entries valid.
// Each thread has its own cache.
std::list<form_entry>& forms_cache() {
  thread_local std::list<form_entry> cache;
  return cache;
}

char forms_field_type(const PrintField& f) { return f.yesno ? 'Y' : f.right ? 'N' : 'S'; }

void forms_add_field(subform_desc& sub, const PrintField& f, int row) {
  form_field field;
  field.name = intern(f.name.c_str());
  field.row = row;
  field.column = f.column;
  field.width = f.width;
  field.type = forms_field_type(f);
  field.format = buildfmt(f);
  field.output = !f.hidden;
  field.translations = f.translations;
  // Searched before the new field is added, so it cannot find itself. The end iterator of a list
  // survives the insertion, which keeps the test below valid.
  auto first = std::find_if(sub.fields.begin(), sub.fields.end(),
                            [&](const form_field& other) { return other.name == field.name; });
  sub.fields.push_back(std::move(field));
  if (first == sub.fields.end()) return;
  // A later occurrence follows the first one in the chain.
  form_field& later = sub.fields.back();
  // Each new occurrence goes directly behind the first, so three fields A, B and C of one name
  // chain as A, C, B.
  later.next_occurrence = first->next_occurrence;
  first->next_occurrence = &later;
}

subform_desc forms_subform(const PrintBlock& block, bool xml) {
  subform_desc sub;
  sub.name = intern(block.name.c_str());
  // Lines beyond the limit are dropped, and the field loop below drops the fields that would fall
  // on them.
  const int lines = std::min(static_cast<int>(block.lines.size()), kFormsMaxLines);
  sub.lines = lines;
  for (int i = 0; i < lines; ++i) {
    std::string text = block.lines[static_cast<std::size_t>(i)].substr(0, kFormsMaxLineWidth);
    if (!xml) {
      sub.background.push_back(std::move(text));
      continue;
    }
    const std::size_t from = text.find_first_not_of(' ');
    // A blank line gives no fixed text but still counts in the subform's lines.
    if (from == std::string::npos) continue;
    text.erase(text.find_last_not_of(' ') + 1);
    // Positions count from 1: three blanks followed by "Total" give column 4 and the text "Total".
    sub.fixed.push_back({i + 1, static_cast<int>(from) + 1, text.substr(from)});
  }
  for (const PrintField& f : block.fields) {
    for (int e = 0; e < f.elements; ++e) {
      if (f.line + e <= lines) forms_add_field(sub, f, f.line + e);
    }
  }
  return sub;
}

// The key must already be interned, since forms_entry compares keys by address.
form_entry& forms_load(const char* key, const char* form, bool xml) {
  std::shared_ptr<const PrintForm> found;
  {
    // The print-form files of the run's module and application (-m, -a).
    ScopedApp app(run_module(), run_application());
    found = find_print_form(form);
  }
  if (!found) qel_fatal(1, "cannot find a form file for module `%s'", run_module());
  form_entry entry;
  entry.key = key;
  for (const PrintBlock& block : found->blocks) entry.subforms.push_back(forms_subform(block, xml));
  // The subforms reach the cache by moves, which keep the list nodes in place. A copied subform
  // would have next_occurrence pointers leading into the fields of the original.
  forms_cache().push_back(std::move(entry));
  return forms_cache().back();
}

form_entry& forms_entry(const char* form, bool xml) {
  // Text and XML renderings fill different members of a subform, so a form "abc" used both ways is
  // cached twice, as "!abc" and "abc".
  const char* key = intern(xml ? form : (std::string("!") + form).c_str());
  for (form_entry& e : forms_cache()) {
    if (e.key == key) return e;
  }
  return forms_load(key, form, xml);
}

}  // namespace

const std::list<subform_desc>& form_subforms(const char* form, bool xml) { return forms_entry(form, xml).subforms; }

const subform_desc* find_subform(const char* form, const char* subform, bool xml) {
  // Interned names are equal exactly when their addresses are, so the loop compares pointers.
  const char* name = intern(subform);
  for (const subform_desc& sub : forms_entry(form, xml).subforms) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

// Returns the earliest occurrence in file order; the others are reached through next_occurrence.
const form_field* find_field(const subform_desc& subform, const char* name) {
  const char* wanted = intern(name);
  for (const form_field& f : subform.fields) {
    if (f.name == wanted) return &f;
  }
  return nullptr;
}

// Pointers from find_subform and find_field dangle afterwards, so this has to follow the last
// event's output. It clears the calling thread's cache.
void forms_reset() { forms_cache().clear(); }

}  // namespace qel
