/*
 * Runs the xdotool command on the test's display and turns the text it prints into window ids and
 * geometry. Waiting for a window and measuring one go through xdotool(), where a nonzero exit
 * status fails the test. The listings of top windows call runCommand themselves and leave its
 * status unchecked, so a search that finds nothing gives an empty list.
 */
#include "desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/PrivateDisplay.h"
#include "programRun.h"

namespace apptest {

std::string desktop::xdotool(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string printed;
  EXPECT_EQ(runCommand(argv, server.name(), &printed, timeout), 0) << "xdotool";
  return printed;
}

std::string desktop::waitForWindow(const std::string& pattern, std::chrono::milliseconds timeout) const {
  std::istringstream ids(xdotool({"search", "--sync", "--onlyvisible", "--name", pattern}, timeout));
  std::string id;
  // Of several matches the first id printed is taken; with no output the id stays empty.
  ids >> id;
  return id;
}

windowGeometry desktop::geometryOf(const std::string& window) const {
  std::map<std::string, int> values;
  std::istringstream lines(xdotool({"getwindowgeometry", "--shell", window}));
  for (std::string line; std::getline(lines, line);) {
    auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  // A value that was not printed reads as 0, because operator[] adds the missing key.
  return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

std::vector<std::string> desktop::windowsAtTop(const std::vector<std::string>& nameFilter) const {
  std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--maxdepth", "1"};
  argv.insert(argv.end(), nameFilter.begin(), nameFilter.end());
  std::string printed;
  runCommand(argv, server.name(), &printed);
  std::vector<std::string> ids;
  std::istringstream in(printed);
  for (std::string id; in >> id;)
    if (id.find_first_not_of("0123456789") == std::string::npos) ids.push_back(id);
  return ids;
}

std::vector<std::string> desktop::topWindows() const { return windowsAtTop({""}); }

std::vector<std::string> desktop::untitledWindows() const { return windowsAtTop({"--name", "^$"}); }

}  // namespace apptest
