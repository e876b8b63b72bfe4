// Values few arts have (opaque art's bounds and kept element text), held by
// one pointer, null while there is none: an art without them pays a pointer,
// not the value's room. Copies are deep, as the member they replace was.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace vx {

// An optional value on the heap.
template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(const Boxed &other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed &&) noexcept = default;
    Boxed &operator=(const Boxed &other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Boxed &operator=(Boxed &&) noexcept = default;
    Boxed &operator=(T value) {
        if (value_)
            *value_ = std::move(value);
        else
            value_ = std::make_unique<T>(std::move(value));
        return *this;
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T &operator*() { return *value_; }
    const T &operator*() const { return *value_; }
    T *operator->() { return value_.get(); }
    const T *operator->() const { return value_.get(); }
    void reset() { value_.reset(); }

private:
    std::unique_ptr<T> value_;
};

// Text that is empty for most arts: reads as a std::string, empty while none is held.
class BoxedText {
public:
    BoxedText &operator=(std::string text) {
        if (text.empty())
            text_.reset();
        else
            text_ = std::move(text);
        return *this;
    }
    const std::string &str() const { return text_ ? *text_ : Empty(); }
    operator const std::string &() const { return str(); }
    const char *data() const { return str().data(); }
    size_t size() const { return str().size(); }
    bool empty() const { return !text_; }

private:
    static const std::string &Empty() {
        static const std::string empty;
        return empty;
    }
    Boxed<std::string> text_;
};

}  // namespace vx
