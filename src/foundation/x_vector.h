#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "foundation/x_exception.h"

//! A growable vector that owns its elements. Without a comparison it keeps insertion
//! order; with one it stays sorted by it, equal elements in insertion order.
template <typename T>
class XVector {
 public:
  //! Two element pointers in; negative, zero or positive out (XString::CompareFn fits).
  using Comparison = std::function<int(const T*, const T*)>;

  //! growStep: elements added per reallocation (0 is taken as 1); compare: empty keeps insertion order.
  explicit XVector(int32_t growStep = 16, Comparison compare = {})
      : growStep_(growStep > 0 ? growStep : 1), compare_(std::move(compare)) {}
  XVector(const XVector&) = delete;
  XVector& operator=(const XVector&) = delete;
  XVector(XVector&&) noexcept = default;
  XVector& operator=(XVector&&) noexcept = default;
  virtual ~XVector() = default;

  //! Takes ownership of element and adds it at the end (even when sorted); returns its index.
  //! Growing fails with XException "Failed to allocate memory." / "Failed to reallocate memory.".
  int32_t Append(T* element) {
    std::unique_ptr<T> owned(element);  // freed, not leaked, when growing fails
    Reserve();
    items_.push_back(std::move(owned));
    return Count() - 1;
  }
  //! Takes ownership; sorted vectors place it after the elements equal to it, others append.
  int32_t Insert(T* element) {
    if (!compare_) return Append(element);
    auto pos = std::upper_bound(items_.begin(), items_.end(), element,
                                [this](const T* a, const std::unique_ptr<T>& b) { return compare_(a, b.get()) < 0; });
    const auto index = static_cast<int32_t>(pos - items_.begin());
    InsertAt(index, element);
    return index;
  }
  //! Takes ownership and places element at index (clamped to 0..Count()), moving the tail up.
  void InsertAt(int32_t index, T* element) {
    std::unique_ptr<T> owned(element);
    Reserve();
    index = std::clamp<int32_t>(index, 0, Count());
    items_.insert(items_.begin() + index, std::move(owned));
  }
  //! Sorted: index of an element comparing equal to probe (bisection); otherwise: index of the
  //! same pointer. -1 when absent.
  int32_t Find(const T* probe) const {
    if (compare_) {
      int32_t low = 0;
      int32_t high = Count() - 1;
      while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare_(items_[mid].get(), probe);
        if (c == 0) return mid;
        if (c < 0) low = mid + 1;
        else high = mid - 1;
      }
      return -1;
    }
    for (int32_t i = 0; i < Count(); ++i) {
      if (items_[i].get() == probe) return i;
    }
    return -1;
  }
  //! Takes the element at index out of the vector (tail moves down) and hands it back;
  //! nullptr for an index out of range.
  std::unique_ptr<T> RemoveAt(int32_t index) {
    if (index < 0 || index >= Count()) return nullptr;
    std::unique_ptr<T> taken = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    if (Count() <= capacity_ - growStep_) capacity_ -= growStep_;
    return taken;
  }
  //! Finds probe (see Find) and removes it; nullptr when absent.
  std::unique_ptr<T> Remove(const T* probe) { return RemoveAt(Find(probe)); }
  //! The element at index, still owned by the vector; nullptr out of range.
  T* At(int32_t index) const { return index >= 0 && index < Count() ? items_[index].get() : nullptr; }
  //! Number of elements.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  //! Allocated element slots (grows and shrinks by the growth step).
  int32_t Capacity() const { return capacity_; }
  //! Destroys every element and frees the storage.
  void DeleteAll() {
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
  }

  //! Range-for support: yields T* in order.
  class Iterator {
   public:
    Iterator(const XVector* owner, int32_t index) : owner_(owner), index_(index) {}
    T* operator*() const { return owner_->At(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const XVector* owner_;
    int32_t index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, Count()); }

 private:
  void Reserve() {
    if (Count() < capacity_) return;
    try {
      items_.reserve(static_cast<size_t>(capacity_) + static_cast<size_t>(growStep_));
    } catch (const std::bad_alloc&) {
      throw XException(capacity_ == 0 ? "Failed to allocate memory." : "Failed to reallocate memory.");
    }
    capacity_ += growStep_;
  }

  std::vector<std::unique_ptr<T>> items_;
  int32_t growStep_;
  int32_t capacity_ = 0;
  Comparison compare_;
};
