#pragma once

#include <utility>

namespace kalvendo {

// Runs an action when it goes out of scope, however the scope is left: the one guard of the
// program's own state that is not a handle (a wait cursor, input to drop, an apartment to leave).
template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
};

}  // namespace kalvendo
