/*
 * Keeps a count and a text of failures in two variables shared by the whole program. note adds to
 * both, while take empties only the text, so count still covers the entire run. driverLine uses
 * neither and just picks one line out of a log.
 */
#include "shaders/glslFailures.h"

#include <algorithm>
#include <cctype>

namespace {

int noted = 0;
std::string pending;

bool saysError(std::string line) {
  // Lowers the by-value copy, so "ERROR: 0:3" matches while driverLine returns the line in its own
  // case.
  std::transform(line.begin(), line.end(), line.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return line.find("error") != std::string::npos;
}

}  // namespace

void glslFailures::note(const std::string& text) {
  ++noted;
  if (!pending.empty()) pending += "\n\n";
  pending += text;
}

int glslFailures::count() { return noted; }

std::string glslFailures::take() {
  std::string taken;
  taken.swap(pending);
  return taken;
}

std::string glslFailures::driverLine(const std::string& log) {
  std::string first;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) {
      if (saysError(line)) return line;
      if (first.empty()) first = line;
    }
    start = end + 1;
  }
  return first;
}
