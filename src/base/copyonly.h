// Declares the copies of a state scope and no moves. A defaulted move of a
// class with virtual bases moves a shared base once for each path to it, and
// the later moves find it emptied; without declared moves a move copies.
#pragma once

#define HX_COPY_ONLY(T)           \
  T() = default;                  \
  T(const T&) = default;          \
  T& operator=(const T&) = default;
