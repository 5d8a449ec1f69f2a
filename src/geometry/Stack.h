#pragma once

#include "geometry/LinkedList.h"

// A stack on the far end of a LinkedList; the cursor always stands on the top.
template <typename T>
class Stack : public LinkedList<T> {
  using Base = LinkedList<T>;

 public:
  void push(const T& value) { Base::append(value); }

  T& top() { return Base::cursor->value; }

  // Returns a copy of the top and removes it. Popping an empty stack returns a
  // default value and leaves the stack empty.
  T pop() {
    if (Base::count_ == 0) return T{};
    typename Base::Node* last = Base::tail->previous;
    T value = last->value;
    last->previous->next = Base::tail;
    Base::tail->previous = last->previous;
    delete last;
    --Base::count_;
    Base::cursor = Base::tail->previous;  // the head sentinel when none is left
    Base::currentIndex = Base::count_ - 1;
    return value;
  }
};
