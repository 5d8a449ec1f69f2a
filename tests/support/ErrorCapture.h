#pragma once

#include <string>

#include "diagnostics/Diagnostics.h"
#include "support/TestSupport.h"

namespace testsupport {

// Thrown instead of exiting when a report ends the program.
struct reportedError {};

// Runs fn with error reports unwinding instead of exiting. True when it ended in a
// report; the whole console output goes to *output. Every suite's error helper runs here.
template <typename Fn>
bool endsInError(Fn&& fn, std::string* output = nullptr) {
  setErrorExitHandler([] { throw reportedError{}; });
  bool failed = false;
  std::string out = captureStdout([&] {
    try {
      fn();
    } catch (const reportedError&) {
      failed = true;
    }
  });
  setErrorExitHandler(nullptr);
  if (output) *output = out;
  return failed;
}

// Runs fn with error reports unwinding instead of exiting. Returns the message of the
// report it ended with ("" when it ran through), and the whole console output in *output.
template <typename Fn>
std::string errorOf(Fn&& fn, std::string* output = nullptr) {
  std::string out;
  bool failed = endsInError(fn, &out);
  if (output) *output = out;
  if (!failed) return "";
  // Scene-file reports print "Error:\t<message>\n    File: ..."; fatalError prints the message alone.
  const std::string lead = "Error:\t";
  std::size_t start = out.rfind(lead);
  if (start == std::string::npos) return out.substr(0, out.empty() ? 0 : out.size() - 1);
  start += lead.size();
  std::size_t stop = out.find("\n    File: ", start);
  return out.substr(start, stop - start);
}

}  // namespace testsupport
