// Values reached through a pointer into a packed row. Rows keep their fields
// at the byte offsets of their layout, so such a pointer (a double* or int*
// handed to a routine that fills a row's field) need not have the value's
// alignment: the value is read and written as bytes, never through the
// typed pointer.
#pragma once

#include <cstring>
#include <type_traits>

template <class T>
T load_unaligned(const T* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void store_unaligned(T* at, std::type_identity_t<T> value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at, &value, sizeof value);
}

// A pointer kept in a context record that may point into a packed row: *p
// reads and writes the value as bytes, and p still converts to the plain
// pointer for routines that take one.
template <class T>
class unaligned_ptr {
 public:
  class ref {
   public:
    explicit ref(T* at) : at_(at) {}
    ref(const ref&) = default;
    operator T() const { return load_unaligned(at_); }
    ref& operator=(T value) {
      store_unaligned(at_, value);
      return *this;
    }
    ref& operator=(const ref& other) { return *this = static_cast<T>(other); }

   private:
    T* at_;
  };

  unaligned_ptr(T* at = nullptr) : at_(at) {}
  ref operator*() const { return ref(at_); }
  operator T*() const { return at_; }

 private:
  T* at_;
};
