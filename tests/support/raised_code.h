// The failure code a call raised.
#pragma once

#include <functional>

#include "base/vb.h"

namespace hx::test {

// The code of the VbError `fn` raised, 0 when it returned.
inline int codeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const VbError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace hx::test
