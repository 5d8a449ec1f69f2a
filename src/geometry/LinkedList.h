#pragma once

// A doubly linked list with two sentinel nodes and a cursor. Values are held by copy;
// a pointer value is not owned (destroying the list never frees what it points to).
//
// Walking a list: rewind(), then while (!atEnd()) { use current(); next(); }
template <typename T>
class LinkedList {
 protected:
  struct Node {
    T value{};
    Node* next = nullptr;
    Node* previous = nullptr;
  };

 public:
  LinkedList() {
    head = new Node;
    tail = new Node;
    head->next = tail;
    tail->previous = head;
    cursor = head;
  }

  LinkedList(const LinkedList& other) : LinkedList() { copyFrom(other); }

  LinkedList& operator=(const LinkedList& other) {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }

  virtual ~LinkedList() {
    clear();
    delete head;
    delete tail;
  }

  void clear() {
    Node* node = head->next;
    while (node != tail) {
      Node* following = node->next;
      delete node;
      node = following;
    }
    head->next = tail;
    tail->previous = head;
    cursor = head;
    count_ = 0;
    currentIndex = -1;
  }

  void append(const T& value) {
    Node* node = new Node;
    node->value = value;
    node->previous = tail->previous;
    node->next = tail;
    tail->previous->next = node;
    tail->previous = node;
    cursor = node;
    currentIndex = count_;
    ++count_;
  }

  void rewind() {
    cursor = head->next;
    currentIndex = 0;
  }

  void next() {
    if (cursor != tail) {
      cursor = cursor->next;
      ++currentIndex;
    }
  }

  bool atEnd() const { return cursor == tail; }
  T& current() { return cursor->value; }
  const T& current() const { return cursor->value; }
  int count() const { return count_; }
  int index() const { return currentIndex; }

 protected:
  Node* head;
  Node* tail;
  Node* cursor;
  int currentIndex = -1;
  int count_ = 0;

 private:
  void copyFrom(const LinkedList& other) {
    Node* otherCursorCopy = head;
    for (Node* node = other.head->next; node != other.tail; node = node->next) {
      append(node->value);
      if (node == other.cursor) otherCursorCopy = cursor;
    }
    cursor = otherCursorCopy;
    currentIndex = other.currentIndex;
    count_ = other.count_;
  }
};
