#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/WindowSystem.h"

using namespace platform;

namespace {

TEST(MessageQueue, TheCharactersOfOneKeyPressComeNextAndInTheirOrder) {
  ASSERT_TRUE(windowSystemAvailable()) << "needs an X display (run under scripts/with-display.sh)";
  Message m;
  while (peekMessage(m, true)) {
  }
  postMessage(nullptr, WM_USER, 0, 0);
  Message key;
  key.message = WM_KEYDOWN;
  std::strcpy(key.text, "abc");  // a dead key followed by a key it does not combine with gives two or more
  ASSERT_TRUE(translateMessage(key));
  std::string order;
  while (peekMessage(m, true)) order += m.message == WM_CHAR ? static_cast<char>(m.wParam) : '|';
  EXPECT_EQ(order, "abc|");
}

}  // namespace
