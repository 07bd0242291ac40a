#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// The error of a fallible operation: what went wrong, in one line a person can read.
struct Error {
  std::string message;
};

// Value-or-error for file, JSON, network and decoding work. Component code checks it, logs and
// carries on with a safe value; nothing is thrown across a frame.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace engine

// Passes the error of a failed call up to the caller; on success the code goes on.
#define ENGINE_TRY(expr)                                                     \
  do {                                                                       \
    if (auto engine_try_ = (expr); !engine_try_) return engine_try_.error(); \
  } while (false)

// Declares `lhs` holding the value of a call that succeeded, or passes its error up:
//   ENGINE_TRY_ASSIGN(std::string text, readWholeFile(file));
#define ENGINE_TRY_ASSIGN(lhs, expr) ENGINE_TRY_ASSIGN_(ENGINE_TRY_NAME_(__LINE__), lhs, expr)
#define ENGINE_TRY_NAME_(line) ENGINE_TRY_JOIN_(engine_try_, line)
#define ENGINE_TRY_JOIN_(a, b) a##b
#define ENGINE_TRY_ASSIGN_(result, lhs, expr) \
  auto result = (expr);                       \
  if (!result) return result.error();         \
  lhs = std::move(*result)
