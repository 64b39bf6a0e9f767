#pragma once
#include <bit>
#include <cstdint>

#include "platform/anticheat/ObscuredKey.h"

namespace vc::anticheat {

// A 32-bit float held XOR-masked (on its bit pattern) with a random per-instance key that
// changes on every write. It converts to and from float implicitly and behaves like one,
// including infinities and NaN.
class ObscuredFloat {
public:
    ObscuredFloat() : ObscuredFloat(0.0f) {}
    ObscuredFloat(float value) { Set(value); }  // NOLINT(google-explicit-constructor)
    // Copies get a mask of their own.
    ObscuredFloat(const ObscuredFloat& other) { Set(other.Value()); }
    ObscuredFloat& operator=(const ObscuredFloat& other) {
        Set(other.Value());
        return *this;
    }
    ObscuredFloat& operator=(float value) {
        Set(value);
        return *this;
    }

    operator float() const { return Value(); }  // NOLINT(google-explicit-constructor)
    float Value() const { return std::bit_cast<float>(hidden_ ^ key_); }

    ObscuredFloat& operator+=(float rhs) { return Set(Value() + rhs); }
    ObscuredFloat& operator-=(float rhs) { return Set(Value() - rhs); }
    ObscuredFloat& operator*=(float rhs) { return Set(Value() * rhs); }
    ObscuredFloat& operator/=(float rhs) { return Set(Value() / rhs); }

    ObscuredFloat& operator++() { return Set(Value() + 1.0f); }
    ObscuredFloat& operator--() { return Set(Value() - 1.0f); }
    float operator++(int) {
        const float old = Value();
        Set(old + 1.0f);
        return old;
    }
    float operator--(int) {
        const float old = Value();
        Set(old - 1.0f);
        return old;
    }

private:
    ObscuredFloat& Set(float value) {
        detail::Mask(std::bit_cast<std::uint32_t>(value), hidden_, key_);
        return *this;
    }

    std::uint32_t hidden_ = 0;
    std::uint32_t key_ = 0;
};

}  // namespace vc::anticheat
