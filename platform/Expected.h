// Expected<T>: the answer of a set-up step (the drive table, installing the
// ports, a command line, an answer script): the value, or the PlatformError
// that says why there is none. Status is Expected<void>, for steps that
// answer nothing else. Either must be looked at ([[nodiscard]]).
//
// A set-up step's failure goes back to its caller and never into
// lastError(), which stays the ports' channel (see FileSystem.h).
//
// Success is asked with ok(); there is deliberately no conversion to bool,
// so that a call site still written for "nullopt means success" does not
// compile instead of reading the other way round. value() and error() on
// the wrong side raise std::bad_variant_access / std::bad_optional_access.
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "platform/PlatformError.h"

namespace plat {

template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(PlatformError error) : state_(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }

  /// The value (only when ok()).
  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  /// Why there is no value (only when !ok()).
  [[nodiscard]] const PlatformError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, PlatformError> state_;
};

template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(PlatformError error) : error_(std::move(error)) {}

  [[nodiscard]] bool ok() const { return !error_.has_value(); }
  /// Why the step failed (only when !ok()).
  [[nodiscard]] const PlatformError& error() const { return error_.value(); }

 private:
  std::optional<PlatformError> error_;
};

using Status = Expected<void>;

}  // namespace plat
