// The field lists of invoice entry's forms.
#include "src/orderentry/invoice/entry_fields.h"

#include "platform/screen/field_input.h"

void entry_field_list::add(const char* name, char* buffer, const char* format, int element) {
  names_.emplace_back(name);
  args_.push_back(screen_detail::to_arg(name));
  if (array_) args_.push_back(screen_detail::to_arg(element));
  args_.push_back(screen_detail::to_arg(buffer));
  args_.push_back(screen_detail::to_arg(format));
}

int entry_field_list::number_of(const char* name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i) + 1;
  return 1;
}

const char* entry_field_list::name_at(int number) const {
  return number >= 1 && number <= static_cast<int>(names_.size()) ? names_[number - 1].c_str() : "";
}

int entry_field_list::enter(const char* form, int start) const {
  std::vector<screen_detail::Arg> list = args_;
  list.push_back(screen_detail::to_arg(0));
  return array_ ? getarray_list(form, 1, start, list) : getfield_list(form, start, 1, list);
}
