// A value that a record holds only sometimes, kept on the heap so that a
// record without it costs one pointer. Copying copies the value, so a
// record that holds one stays a plain value; two are equal when neither
// holds a value or both hold equal values.
#pragma once

#include <memory>
#include <utility>

namespace tenzu {

template <class T>
class HeapOptional {
 public:
  HeapOptional() = default;
  explicit HeapOptional(const T& v) : p_(std::make_unique<T>(v)) {}
  HeapOptional(const HeapOptional& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  HeapOptional(HeapOptional&&) noexcept = default;
  HeapOptional& operator=(const HeapOptional& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  HeapOptional& operator=(HeapOptional&&) noexcept = default;
  ~HeapOptional() = default;

  bool HasValue() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }

  // Makes the value anew from `args` and returns it.
  template <class... A>
  T& Emplace(A&&... args) {
    p_ = std::make_unique<T>(std::forward<A>(args)...);
    return *p_;
  }
  void Reset() { p_.reset(); }

  friend bool operator==(const HeapOptional& a, const HeapOptional& b) {
    if (!a.p_ || !b.p_) return a.p_ == b.p_;
    return *a.p_ == *b.p_;
  }

 private:
  std::unique_ptr<T> p_;
};

}  // namespace tenzu
