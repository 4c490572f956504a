#pragma once

#include <atomic>
#include <utility>

namespace tavrin {

// A shared owner of an object that counts its own references: T has retain() and release().
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes over one reference already counted by the caller.
    static RefPtr adopt(T* object) {
        RefPtr ref;
        ref.object_ = object;
        return ref;
    }
    explicit RefPtr(T* object) : object_(object) {
        if (object_) {
            object_->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    ~RefPtr() {
        if (object_) {
            object_->release();
        }
    }

    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }

private:
    T* object_ = nullptr;
};

// The counter for RefPtr; the object starts with no references.
class RefCounted {
public:
    void retain() const { count_.fetch_add(1, std::memory_order_relaxed); }
    int useCount() const { return count_.load(std::memory_order_acquire); }

protected:
    // True when the last reference went.
    bool dropReference() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    mutable std::atomic<int> count_{0};
};

}  // namespace tavrin
