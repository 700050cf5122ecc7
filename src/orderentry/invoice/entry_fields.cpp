// The field lists of invoice entry's forms.
#include "src/orderentry/invoice/entry_fields.h"

#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"

// Only the name is copied. The buffer and format are kept as pointers and must outlive the list,
// as the entry writes into the buffer.
void entry_field_list::add(const char* name, char* buffer, const char* format, int element) {
  names_.emplace_back(name);
  entry field;
  field.name = name;
  field.buffer = buffer;
  field.format = format;
  field.element = element;
  entries_.push_back(std::move(field));
}

// With 3 fields so far and a binder that answers 5, the result is {4, 5}; two empty names hold the
// places so that later fields count on from 6. A binder that answers 3 gives {4, 3}.
std::pair<int, int> entry_field_list::add_section(section_binder binder) {
  const int before = static_cast<int>(names_.size());
  const int last = binder(before);
  entry section;
  section.section = std::move(binder);
  section.size = last - before;
  for (int n = before; n < last; ++n) names_.emplace_back();
  entries_.push_back(std::move(section));
  sections_ = true;
  return {before + 1, last};
}

int entry_field_list::number_of(const char* name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i) + 1;
  return 1;
}

const char* entry_field_list::name_at(int number) const {
  return number >= 1 && number <= static_cast<int>(names_.size()) ? names_[number - 1].c_str() : "";
}

int entry_field_list::enter_bound(const char* form, int start) const {
  useform(form);
  int number = 0;
  for (const entry& field : entries_) {
    // The binder binds its own fields again, and its answer carries the numbering on to the next
    // field.
    if (field.section) {
      number = field.section(number);
      continue;
    }
    AccessScreen(bindkind::input, nullptr, nullptr, ++number, field.name.c_str(), 0, field.buffer, field.format, 0,
                 0);
  }
  return get(number, start, 1);
}

int entry_field_list::enter(const char* form, int start) const {
  // Bound entry serves plain lists with sections; the others pass their fields as one argument
  // list, ended by a zero.
  if (sections_ && !array_) return enter_bound(form, start);
  std::vector<screen_detail::Arg> list;
  for (const entry& field : entries_) {
    list.push_back(screen_detail::to_arg(field.name.c_str()));
    if (array_) list.push_back(screen_detail::to_arg(field.element));
    list.push_back(screen_detail::to_arg(field.buffer));
    list.push_back(screen_detail::to_arg(field.format));
  }
  list.push_back(screen_detail::to_arg(0));
  return array_ ? getarray_list(form, 1, start, list) : getfield_list(form, start, 1, list);
}
