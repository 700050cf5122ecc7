// The fields of an entry form bound to their buffers.
#include "src/contracts/forms/bound_fields.h"

#include "platform/globals/globals.h"
#include "platform/screen/field_input.h"

// Keeps the names of the bound fields in binding order, so that a screen field number is the
// name's position plus one and either can be found from the other.
void BoundFields::start(int enquiry) {
  enquiry_ = enquiry;
  names_.clear();
}

void BoundFields::add(const char* name, char* buffer, const char* format, int occurrence, bool display_only) {
  names_.emplace_back(name);
  // The name is already stored, so count() is the new field's own number: 1 for the first.
  AccessScreen(enquiry_ || display_only ? bindkind::display : bindkind::input, nullptr, nullptr, count(), name,
               occurrence, buffer, format, 0, 0);
}

std::string BoundFields::current() const { return name(*Getfieldnum()); }

int BoundFields::number(const char* name) const {
  for (std::size_t at = 0; at < names_.size(); ++at)
    if (names_[at] == name) return static_cast<int>(at) + 1;
  return 0;
}

std::string BoundFields::name(int number) const {
  return number > 0 && number <= count() ? names_[static_cast<std::size_t>(number - 1)] : "";
}
