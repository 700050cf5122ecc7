// Argument lists of the screen calls: (name, value, ..., 0) lists that mix
// texts and numbers and end with a 0 or null where a name is expected.
#pragma once

#include <cstddef>
#include <vector>

namespace screen_detail {

struct Arg {
  bool is_text;
  const char* text;  // when is_text (null for a null pointer)
  long number;       // otherwise
};

inline Arg to_arg(const char* text) { return {true, text, 0}; }
inline Arg to_arg(char* text) { return {true, text, 0}; }
inline Arg to_arg(std::nullptr_t) { return {true, nullptr, 0}; }
inline Arg to_arg(int number) { return {false, nullptr, number}; }
inline Arg to_arg(long number) { return {false, nullptr, number}; }

template <class... Args>
std::vector<Arg> arg_list(Args... args) {
  return std::vector<Arg>{to_arg(args)...};
}

// Reads a list in order; an end mark (0 or null) or the list's end stops it.
class ArgReader {
 public:
  explicit ArgReader(const std::vector<Arg>& args) : args_(args) {}
  bool at_end() const {
    if (pos_ >= args_.size()) return true;
    const Arg& a = args_[pos_];
    return a.is_text ? a.text == nullptr : a.number == 0;
  }
  const char* text() {
    if (pos_ >= args_.size()) return "";
    const Arg& a = args_[pos_++];
    return a.is_text && a.text ? a.text : "";
  }
  char* buffer() {
    if (pos_ >= args_.size()) return nullptr;
    const Arg& a = args_[pos_++];
    return a.is_text ? const_cast<char*>(a.text) : nullptr;
  }
  long number() {
    if (pos_ >= args_.size()) return 0;
    const Arg& a = args_[pos_++];
    return a.is_text ? 0 : a.number;
  }

 private:
  const std::vector<Arg>& args_;
  std::size_t pos_ = 0;
};

// The texts of a (text, ..., null) list.
std::vector<const char*> texts_of(const std::vector<Arg>& args);

}  // namespace screen_detail
