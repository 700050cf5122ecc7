// The fields of an entry form bound to their buffers, in order, with their
// names kept for the look-up of the field the cursor is on.
#pragma once

#include <string>
#include <vector>

class BoundFields {
 public:
  // Forgets the fields bound before; in enquiry every field is display only.
  void start(int enquiry);
  void add(const char* name, char* buffer, const char* format, int occurrence = 0, bool display_only = false);
  int count() const { return static_cast<int>(names_.size()); }
  // The name of the field the last input ended on, "" when none.
  std::string current() const;
  // The number of the field by name (the first occurrence bound), 0 when absent.
  int number(const char* name) const;
  // The name of the field by number, "" when none.
  std::string name(int number) const;

 private:
  int enquiry_ = 0;
  std::vector<std::string> names_;
};
