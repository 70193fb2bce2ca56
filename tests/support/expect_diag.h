// Index slips and unset hooks that a test provokes on purpose. The test
// programs fail every test in which one occurs outside such a guard.
#pragma once

#include <cstdint>

#include "base/diag.h"

namespace hx::test {

// Totals excused by the guards of the running test.
int64_t& excusedSlips();
int64_t& excusedMissingHooks();

// Slips within the guard's life are expected.
class ExpectSlips {
 public:
  ExpectSlips() : start_(diag::slips()) {}
  ~ExpectSlips() { excusedSlips() += diag::slips() - start_; }
  ExpectSlips(const ExpectSlips&) = delete;
  ExpectSlips& operator=(const ExpectSlips&) = delete;
  // Slips so far within the guard.
  int64_t count() const { return diag::slips() - start_; }

 private:
  int64_t start_;
};

// Unset mandatory hooks within the guard's life are expected.
class ExpectMissingHooks {
 public:
  ExpectMissingHooks() : start_(diag::missingHooks()) {}
  ~ExpectMissingHooks() { excusedMissingHooks() += diag::missingHooks() - start_; }
  ExpectMissingHooks(const ExpectMissingHooks&) = delete;
  ExpectMissingHooks& operator=(const ExpectMissingHooks&) = delete;
  int64_t count() const { return diag::missingHooks() - start_; }

 private:
  int64_t start_;
};

}  // namespace hx::test
