#pragma once

#include "engine/common/Assert.h"
#include "engine/common/Types.h"

namespace Orvex {

// A doubly linked list of nodes, each carrying one value.
//
// Nodes are created by the caller (new Link<T>::Node(value)) and handed to
// InsertAfter; from then on the list owns them and deletes the nodes still
// linked when it is cleared or destroyed. Remove unlinks a node and gives it
// back to the caller; Erase unlinks and deletes it.
template <typename T>
class Link {
 public:
  class Node {
   public:
    Node() = default;
    explicit Node(const T& value) : mValue(value) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Node* Prev() const { return mPrev; }
    Node* Next() const { return mNext; }

    T mValue{};

   private:
    friend class Link;
    Node* mPrev = _null;
    Node* mNext = _null;
  };

  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() { Clear(); }

  // Links node after position; it becomes the tail when position was the
  // tail. Without a position the node becomes the head (the whole list when
  // it was empty). A null node is reported ("node != _null").
  void InsertAfter(Node* node, Node* position = _null) {
    if (!OV_ASSERT(node != _null)) {
      return;
    }
    if (position != _null) {
      node->mPrev = position;
      node->mNext = position->mNext;
      if (position->mNext != _null) {
        position->mNext->mPrev = node;
      } else {
        mTail = node;
      }
      position->mNext = node;
    } else {
      node->mPrev = _null;
      node->mNext = mHead;
      if (mHead != _null) {
        mHead->mPrev = node;
      } else {
        mTail = node;
      }
      mHead = node;
    }
    ++mCount;
  }

  // A new node with value at the tail.
  Node* Append(const T& value) {
    Node* node = new Node(value);
    InsertAfter(node, mTail);
    return node;
  }

  // Unlinks node (its prev/next are cleared); the caller owns it again. A
  // null node is reported; a node that is not linked here is left alone.
  void Remove(Node* node) {
    if (!OV_ASSERT(node != _null) || (node->mPrev == _null && node != mHead)) {
      return;
    }
    if (node->mPrev != _null) {
      node->mPrev->mNext = node->mNext;
    } else {
      mHead = node->mNext;
    }
    if (node->mNext != _null) {
      node->mNext->mPrev = node->mPrev;
    } else {
      mTail = node->mPrev;
    }
    node->mPrev = _null;
    node->mNext = _null;
    --mCount;
  }

  // Unlinks and deletes a node of this list (a null node is reported).
  void Erase(Node* node) {
    if (OV_ASSERT(node != _null) && (node->mPrev != _null || node == mHead)) {
      Remove(node);
      delete node;
    }
  }

  // Deletes every node.
  void Clear() {
    for (Node* node = mHead; node != _null;) {
      Node* next = node->mNext;
      delete node;
      node = next;
    }
    mHead = _null;
    mTail = _null;
    mCount = 0;
  }

  Node* Head() const { return mHead; }
  Node* Tail() const { return mTail; }
  _dword Count() const { return mCount; }

 private:
  Node* mHead = _null;
  Node* mTail = _null;
  _dword mCount = 0;
};

}  // namespace Orvex
