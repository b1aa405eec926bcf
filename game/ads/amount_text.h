#pragma once
// A reward amount as the ad service's log lines write it: whole amounts
// without a fraction ("10"), others with the digits they need ("2.5").

#include <cstdio>
#include <string>

inline std::string AmountText(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", amount);
  return buf;
}
