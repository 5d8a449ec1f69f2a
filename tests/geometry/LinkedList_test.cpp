/*
 * Exercises the list with its built-in cursor, the stack, and the global drawing stacks. Appending
 * moves the cursor to the new element, while a walk starts with rewind and ends one step past the
 * last element. Copies take both the values and the cursor position, which nested lists depend on.
 */
#include "geometry/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/DrawingStacks.h"
#include "geometry/Stack.h"
#include "geometry/matrix.h"

namespace {

// Uses the list's own cursor, so the list must be non-const and is left at its end.
template <typename T>
std::vector<T> walk(LinkedList<T>& list) {
  std::vector<T> out;
  for (list.rewind(); !list.atEnd(); list.next()) out.push_back(list.current());
  return out;
}

TEST(LinkedList, AppendWalkAndClear) {
  LinkedList<int> list;
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.index(), -1);
  list.append(7);
  EXPECT_EQ(list.index(), 0);
  EXPECT_EQ(list.count(), 1);
  list.append(8);
  list.append(9);
  EXPECT_EQ(list.current(), 9);
  EXPECT_EQ(walk(list), (std::vector<int>{7, 8, 9}));
  list.rewind();
  list.next();
  list.next();
  list.next();
  list.next();  // stays on the end
  EXPECT_TRUE(list.atEnd());
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.index(), -1);
  list.rewind();
  EXPECT_TRUE(list.atEnd());
}

TEST(LinkedList, CopyKeepsTheCursor) {
  LinkedList<int> list;
  for (int i = 0; i < 5; ++i) list.append(i * 10);
  list.rewind();
  list.next();
  list.next();
  LinkedList<int> copy(list);
  EXPECT_EQ(copy.current(), 20);
  EXPECT_EQ(copy.index(), 2);
  EXPECT_EQ(copy.count(), 5);
  copy.current() = 99;
  EXPECT_EQ(list.current(), 20);  // values are copies

  LinkedList<LinkedList<int>> lists;
  lists.append(list);
  lists.append(copy);
  LinkedList<LinkedList<int>> assigned;
  assigned.append(LinkedList<int>());
  // Replaces the element already held, hence a count of 2 and not 3. The inner lists keep their
  // cursors too, so the last one still points at 99.
  assigned = lists;
  EXPECT_EQ(assigned.count(), 2);
  EXPECT_EQ(assigned.current().current(), 99);
}

TEST(LinkedList, PointersAreNotOwned) {
  int target = 5;
  {
    LinkedList<int*> list;
    list.append(&target);
    list.clear();
    list.append(&target);
  }
  EXPECT_EQ(target, 5);  // under ASan a free of &target would abort
}

TEST(Stack, PushPopTop) {
  Stack<int> stack;
  stack.push(1);
  stack.push(2);
  EXPECT_EQ(stack.pop(), 2);
  EXPECT_EQ(stack.top(), 1);
  EXPECT_EQ(stack.count(), 1);
  EXPECT_EQ(stack.index(), 0);
  EXPECT_EQ(stack.pop(), 1);
  EXPECT_EQ(stack.count(), 0);
  EXPECT_EQ(stack.index(), -1);
  stack.pop();  // empty: stays empty and usable
  EXPECT_EQ(stack.count(), 0);
  stack.push(3);
  EXPECT_EQ(stack.top(), 3);
}

// The change to m after the first push must not reach the stored matrix.
TEST(Stack, MatricesAreValues) {
  Stack<matrix> stack;
  matrix m(4, 4, 1.0f);
  stack.push(m);
  m(0, 0) = 5;
  stack.push(m);
  EXPECT_EQ(stack.pop()(0, 0), 5.0f);
  EXPECT_EQ(stack.top()(0, 0), 1.0f);
}

// Holds only while nothing run earlier in this process has left an entry on these global stacks.
TEST(DrawingStacks, StartEmpty) {
  EXPECT_EQ(modelMatrixStack.count(), 0);
  EXPECT_EQ(normalMatrixStack.count(), 0);
  EXPECT_EQ(shaderStack.count(), 0);
}

}  // namespace
