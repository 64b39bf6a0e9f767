/*
 * Checks that the obscured number types act like plain int and float while their memory does not
 * show the value. RawBytes copies an object's bytes and RawBytesShow searches them, so the memory
 * tests look at storage while the others go through operators and conversions. Arithmetic and
 * comparisons are held against written results or against the same operation on plain numbers.
 * Float results are mostly compared bit by bit where NaN or rounding matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/anticheat/ObscuredFloat.h"
#include "platform/anticheat/ObscuredInt.h"
#include "platform/engine/Log.h"
#include "support/LogCapture.h"

namespace vc::anticheat {
namespace {

// The object's bytes as memory holds them (reading any object through unsigned char is allowed).
template <typename Obscured>
std::vector<unsigned char> RawBytes(const Obscured& obscured) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&obscured);
    return {bytes, bytes + sizeof(Obscured)};
}

// Searches at every byte offset, not just aligned ones: in an object of 8 bytes, a 4-byte value
// would be looked for at offsets 0 to 4. Plain must have the same type as the hidden value, or the
// wrong byte pattern is searched for.
template <typename Obscured, typename Plain>
bool RawBytesShow(const Obscured& obscured, Plain plain) {
    const std::vector<unsigned char> raw = RawBytes(obscured);
    unsigned char wanted[sizeof(Plain)];
    std::memcpy(wanted, &plain, sizeof wanted);
    return std::search(raw.begin(), raw.end(), std::begin(wanted), std::end(wanted)) != raw.end();
}

TEST(ObscuredInt, RawBytesNeverHoldThePlainValue) {
    // Zero is a demanding case: four zero bytes in a row anywhere in the object, padding included,
    // count as showing it.
    const std::int32_t values[] = {0,
                                   1,
                                   -1,
                                   42,
                                   1234567,
                                   -987654,
                                   std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t value : values) {
        SCOPED_TRACE(value);
        // Many instances, so that many masks are tried.
        for (int round = 0; round < 2000; ++round) {
            ObscuredInt constructed = value;
            EXPECT_FALSE(RawBytesShow(constructed, value));
            // Default construction followed by assignment takes another path than construction
            // from a value, so it is looked at separately.
            ObscuredInt assigned;
            assigned = value;
            EXPECT_FALSE(RawBytesShow(assigned, value));
            // Reaches the value through arithmetic, so the compound operators have to mask their
            // results too. For the largest int, adding 5 wraps to the smallest plus 4, and
            // subtracting 5 wraps back to the largest.
            ObscuredInt reached = 5;
            reached += value;
            reached -= 5;
            EXPECT_FALSE(RawBytesShow(reached, value));
            ObscuredInt copied(constructed);  // NOLINT(performance-unnecessary-copy-initialization)
            EXPECT_FALSE(RawBytesShow(copied, value));
            // Hiding the value is only half of the contract; each path must also give it back
            // unchanged.
            EXPECT_EQ(static_cast<std::int32_t>(constructed), value);
            EXPECT_EQ(static_cast<std::int32_t>(reached), value);
            EXPECT_EQ(copied.Value(), value);
        }
    }
}

TEST(ObscuredFloat, RawBytesNeverHoldThePlainValue) {
    // 0.0f has all bits zero, so it is the float counterpart of the zero case above.
    const float values[] = {0.0f, 5.0f, -1.0f, 1234.5f, 0.1f, 3.0e38f, std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        SCOPED_TRACE(value);
        for (int round = 0; round < 2000; ++round) {
            ObscuredFloat constructed = value;
            EXPECT_FALSE(RawBytesShow(constructed, value));
            ObscuredFloat assigned;
            assigned = value;
            EXPECT_FALSE(RawBytesShow(assigned, value));
            ObscuredFloat copied(constructed);  // NOLINT(performance-unnecessary-copy-initialization)
            EXPECT_FALSE(RawBytesShow(copied, value));
            // Compares bits because == would accept a small change such as -0.0f in place of 0.0f.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(constructed)),
                      std::bit_cast<std::uint32_t>(value));
        }
    }
}

TEST(ObscuredNumbers, EveryWriteChangesTheMask) {
    ObscuredInt count = 7;
    ObscuredFloat money = 7.0f;
    // RawBytes returns a copy, so these snapshots keep the old bytes when the objects are written
    // below.
    const auto countBefore = RawBytes(count);
    const auto moneyBefore = RawBytes(money);
    // Writes the number already held. The plain value stays the same, so any difference in the
    // bytes has to come from the masking.
    count = 7;
    money = 7.0f;
    EXPECT_NE(RawBytes(count), countBefore);
    EXPECT_NE(RawBytes(money), moneyBefore);
    const ObscuredInt copy = count;
    EXPECT_NE(RawBytes(copy), RawBytes(count)) << "a copy has a mask of its own";
    // Equality has to work on the decoded values: the line above has just shown that the bytes of
    // these two differ.
    EXPECT_EQ(copy, count);
}

TEST(ObscuredInt, ArithmeticMatchesPlainIntegers) {
    enum class Op { Add, Sub, Mul, Div };
    struct Case {
        std::int32_t start;
        Op op;
        std::int32_t operand;
        std::int32_t expected;
    };
    constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
    // Division drops the fraction towards zero, so -7 / 2 gives -3. Overflow wraps to the low 32
    // bits: 65536 * 65536 is 2^32, which leaves 0, and the smallest int divided by -1 is 2^31,
    // which wraps to the smallest int again. The results are written out because overflow on plain
    // signed ints is undefined in C++ and could not serve as a reference.
    const Case cases[] = {
        {5, Op::Add, 3, 8},
        {5, Op::Sub, 8, -3},
        {-6, Op::Mul, 7, -42},
        {7, Op::Div, 2, 3},
        {-7, Op::Div, 2, -3},
        {7, Op::Div, -2, -3},
        {0, Op::Mul, 123, 0},
        {100, Op::Div, 100, 1},
        {maxInt, Op::Add, 1, minInt},
        {minInt, Op::Sub, 1, maxInt},
        {minInt, Op::Div, -1, minInt},
        {65536, Op::Mul, 65536, 0},
        {-1, Op::Mul, minInt, minInt},
    };
    for (const Case& c : cases) {
        ObscuredInt value = c.start;
        switch (c.op) {
            case Op::Add: value += c.operand; break;
            case Op::Sub: value -= c.operand; break;
            case Op::Mul: value *= c.operand; break;
            case Op::Div: value /= c.operand; break;
        }
        EXPECT_EQ(value.Value(), c.expected) << c.start << " op " << static_cast<int>(c.op) << " " << c.operand;
    }
}

TEST(ObscuredInt, IncrementAndDecrementBehaveLikeAnInt) {
    ObscuredInt value = 10;
    // The value runs 10, 11, 12, 11, 10. The postfix forms return the number from before the step,
    // the prefix forms the one after it.
    EXPECT_EQ(value++, 10);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(++value, 12);
    EXPECT_EQ(value--, 12);
    EXPECT_EQ(--value, 10);
    ObscuredInt top = std::numeric_limits<std::int32_t>::max();
    ++top;
    EXPECT_EQ(top, std::numeric_limits<std::int32_t>::min());
    // An obscured value in a plain int expression.
    const ObscuredInt other = 3;
    // With value at 10 this is 10 + 3 * 2 - 1 = 15, with the obscured operands converting to plain
    // ints on their own.
    const std::int32_t sum = value + other * 2 - 1;
    EXPECT_EQ(sum, 15);
    value += other;
    EXPECT_EQ(value, 13);
}

TEST(ObscuredInt, DivisionByZeroLogsAndKeepsTheValue) {
    // The capture is created before the division so that it is in place when the error is logged.
    vc::test::LogCapture log;
    ObscuredInt value = 42;
    value /= 0;
    EXPECT_EQ(value, 42);
    // Has to stop the test on failure, because the next lines read lines[0].
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
    EXPECT_NE(log.lines[0].message.find("by zero"), std::string::npos);
}

TEST(ObscuredNumbers, ComparisonsMatchPlainNumbers) {
    // The repeated 2 pairs equal numbers held by separate objects. Their masks may differ, so a
    // comparison of stored bytes would wrongly call them unequal.
    const std::int32_t ints[] = {-3, 0, 2, 2, 100};
    for (const std::int32_t a : ints) {
        for (const std::int32_t b : ints) {
            const ObscuredInt oa = a;
            const ObscuredInt ob = b;
            EXPECT_EQ(oa == ob, a == b);
            EXPECT_EQ(oa != b, a != b);
            // The plain left operand checks that mixed comparisons work as well as those between
            // two obscured numbers.
            EXPECT_EQ(a < ob, a < b);
            EXPECT_EQ(oa <= ob, a <= b);
            EXPECT_EQ(oa > b, a > b);
            EXPECT_EQ(oa >= ob, a >= b);
        }
    }
    // NaN is unequal even to itself and every ordering with it is false. Comparing stored bits
    // instead of decoded floats would break that rule.
    const float floats[] = {-1.5f, 0.0f, 0.25f, 0.25f, 1.0e9f, std::nanf("")};
    for (const float a : floats) {
        for (const float b : floats) {
            const ObscuredFloat oa = a;
            const ObscuredFloat ob = b;
            EXPECT_EQ(oa == ob, a == b);
            EXPECT_EQ(oa != b, a != b);
            EXPECT_EQ(a < ob, a < b);
            EXPECT_EQ(oa <= ob, a <= b);
            EXPECT_EQ(oa > b, a > b);
            EXPECT_EQ(oa >= ob, a >= b);
        }
    }
}

TEST(ObscuredFloat, ArithmeticMatchesPlainFloats) {
    enum class Op { Add, Sub, Mul, Div };
    struct Case {
        float start;
        Op op;
        float operand;
    };
    // Covers results that are easy to get wrong: 1 / 0 and 3.0e38 * 10 give infinity, and 0 / 0
    // gives NaN. Floats near 1000000 are 0.0625 apart, so subtracting 0.01 rounds back to 1000000.
    // Unlike the int type, division by zero is expected to follow plain float rules here.
    const Case cases[] = {
        {5.0f, Op::Add, 2.0f},  {0.1f, Op::Add, 0.2f},     {1000000.0f, Op::Sub, 0.01f},
        {-2.5f, Op::Mul, 4.0f}, {1.0f, Op::Div, 3.0f},     {1.0f, Op::Div, 0.0f},
        {-1.0f, Op::Div, 0.0f}, {3.0e38f, Op::Mul, 10.0f}, {0.0f, Op::Div, 0.0f},
    };
    for (const Case& c : cases) {
        ObscuredFloat value = c.start;
        float plain = c.start;
        switch (c.op) {
            case Op::Add:
                value += c.operand;
                plain += c.operand;
                break;
            case Op::Sub:
                value -= c.operand;
                plain -= c.operand;
                break;
            case Op::Mul:
                value *= c.operand;
                plain *= c.operand;
                break;
            case Op::Div:
                value /= c.operand;
                plain /= c.operand;
                break;
        }
        // A comparison of bits also holds for the NaN case, where == would fail although both
        // sides went through the same operation.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value.Value()), std::bit_cast<std::uint32_t>(plain))
            << c.start << " op " << static_cast<int>(c.op) << " " << c.operand;
    }
    // The value runs 1.5, 2.5, 3.5, 2.5, 1.5.
    ObscuredFloat counter = 1.5f;
    EXPECT_EQ(counter++, 1.5f);
    EXPECT_EQ(++counter, 3.5f);
    EXPECT_EQ(counter--, 3.5f);
    EXPECT_EQ(--counter, 1.5f);
}

// Fields of a record, passed where plain numbers are expected, kept in containers.
struct Wallet {
    ObscuredFloat money = 5.0f;
    ObscuredInt upgrades = 0;
};

// Takes a plain float, so passing a Wallet field compiles only while the implicit conversion
// exists.
float Twice(float value) { return value * 2.0f; }

TEST(ObscuredNumbers, WorkAsPlainFields) {
    Wallet wallet;
    wallet.money += 2.0f;
    wallet.upgrades++;
    const float x = wallet.money;
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(Twice(wallet.money), 14.0f);
    EXPECT_TRUE(wallet.money > 6.5f && wallet.upgrades == 1);

    // The compiler-made copy of Wallet copies each field, and the two must be independent
    // afterwards: taking 1 from the copy leaves the original at 7.
    Wallet copy = wallet;
    copy.money -= 1.0f;
    EXPECT_EQ(wallet.money, 7.0f);
    EXPECT_EQ(copy.money, 6.0f);

    std::vector<ObscuredInt> counts = {5, -2, 9, 0};
    // Sorting moves elements between slots, so each number has to survive repeated moves and
    // assignments while the order is decided on decoded values.
    std::sort(counts.begin(), counts.end());
    const std::vector<std::int32_t> plain(counts.begin(), counts.end());
    EXPECT_EQ(plain, (std::vector<std::int32_t>{-2, 0, 5, 9}));

    // Value() hands the int over as a plain number before the cast to float; one upgrade times 0.5
    // gives 0.5.
    ObscuredFloat mixed = static_cast<float>(wallet.upgrades.Value());
    mixed *= 0.5f;
    EXPECT_EQ(mixed, 0.5f);
}

}  // namespace
}  // namespace vc::anticheat
