#pragma once
#include <cstdint>

#include "platform/anticheat/ObscuredKey.h"

namespace vc::anticheat {

// A 32-bit signed integer that is never held in memory as itself: it is XOR-masked with a
// random per-instance key that changes on every write, so scanning memory for the value a
// player sees finds nothing. It converts to and from std::int32_t implicitly and is used
// exactly like one. Arithmetic wraps on overflow (as two's complement does) instead of
// being undefined; dividing by zero logs an error and leaves the value as it was.
class ObscuredInt {
public:
    ObscuredInt() : ObscuredInt(0) {}
    ObscuredInt(std::int32_t value) { Set(value); }  // NOLINT(google-explicit-constructor)
    // Copies get a mask of their own.
    ObscuredInt(const ObscuredInt& other) { Set(other.Value()); }
    ObscuredInt& operator=(const ObscuredInt& other) {
        Set(other.Value());
        return *this;
    }
    ObscuredInt& operator=(std::int32_t value) {
        Set(value);
        return *this;
    }

    operator std::int32_t() const { return Value(); }  // NOLINT(google-explicit-constructor)
    std::int32_t Value() const { return static_cast<std::int32_t>(hidden_ ^ key_); }

    ObscuredInt& operator+=(std::int32_t rhs) { return SetBits(Bits() + static_cast<std::uint32_t>(rhs)); }
    ObscuredInt& operator-=(std::int32_t rhs) { return SetBits(Bits() - static_cast<std::uint32_t>(rhs)); }
    ObscuredInt& operator*=(std::int32_t rhs) { return SetBits(Bits() * static_cast<std::uint32_t>(rhs)); }
    ObscuredInt& operator/=(std::int32_t rhs);

    ObscuredInt& operator++() { return SetBits(Bits() + 1u); }
    ObscuredInt& operator--() { return SetBits(Bits() - 1u); }
    std::int32_t operator++(int) {
        const std::int32_t old = Value();
        ++*this;
        return old;
    }
    std::int32_t operator--(int) {
        const std::int32_t old = Value();
        --*this;
        return old;
    }

private:
    std::uint32_t Bits() const { return hidden_ ^ key_; }
    void Set(std::int32_t value) { detail::Mask(static_cast<std::uint32_t>(value), hidden_, key_); }
    ObscuredInt& SetBits(std::uint32_t bits) {
        detail::Mask(bits, hidden_, key_);
        return *this;
    }

    std::uint32_t hidden_ = 0;
    std::uint32_t key_ = 0;
};

}  // namespace vc::anticheat
