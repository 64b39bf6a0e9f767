/*
 * Encodes a consent answer as a bit string and then as base64url text. TcfCoreString first reduces
 * the answer to full, partial or nothing, then appends the fields to a BitWriter in the order the
 * format fixes. Fields carry no names or separators, so a wrong width or a moved line shifts
 * everything after it.
 */
#include "platform/vendors/consent/ConsentString.h"

#include <cstdint>
#include <vector>

namespace vc::vendors {
namespace {

// Fields written most significant bit first, as the format lays them out.
class BitWriter {
public:
    // Writes the lowest `bits` bits of value, highest first: Put(2, 6) appends 000010. Higher bits
    // are lost.
    void Put(std::uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1u) != 0);
    }
    // Flags are numbered from 1. A lastSet below firstSet sets none, which is how the callers
    // write an all-zero field: PutFlags(12, 1, 0) gives 12 zeros.
    void PutFlags(int count, int firstSet, int lastSet) {
        for (int i = 1; i <= count; ++i) bits_.push_back(i >= firstSet && i <= lastSet);
    }
    std::string Base64Url() const {
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        std::string text;
        for (std::size_t i = 0; i < bits_.size(); i += 6) {
            unsigned sextet = 0;
            for (std::size_t b = 0; b < 6; ++b) {
                // Missing bits of the last group count as zeros. With 10 vendors there are 279
                // bits: 46 full groups and 3 bits over, so 47 characters.
                sextet = (sextet << 1u) | ((i + b < bits_.size() && bits_[i + b]) ? 1u : 0u);
            }
            text += kAlphabet[sextet];
        }
        return text;
    }

private:
    std::vector<bool> bits_;
};

constexpr int kCmpId = 300;
constexpr int kCmpVersion = 1;
constexpr int kVendorListVersion = 150;
constexpr int kPolicyVersion = 4;

// Each letter becomes its distance from 'A' in 6 bits, so E and N give 4 and 13. Both must be
// capitals.
void PutLetters(BitWriter& out, char first, char second) {
    out.Put(static_cast<std::uint64_t>(first - 'A'), 6);
    out.Put(static_cast<std::uint64_t>(second - 'A'), 6);
}

}  // namespace

std::string TcfCoreString(ConsentAnswer answer, std::chrono::system_clock::time_point when, int vendorCount) {
    const bool full = answer == ConsentAnswer::FullApproval || answer == ConsentAnswer::SaleAllowed;
    const bool partial = answer == ConsentAnswer::PartialApproval;
    const auto deciseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() / 100;
    // Times are in tenths of a second: 1700000000123 ms becomes 17000000001. A clock before 1970
    // gives 0 rather than a huge unsigned number.
    const std::uint64_t stamp = deciseconds > 0 ? static_cast<std::uint64_t>(deciseconds) : 0u;
    const int vendors = full && vendorCount > 0 ? vendorCount : 0;

    BitWriter out;
    out.Put(2, 6);  // version
    out.Put(stamp, 36);
    out.Put(stamp, 36);
    out.Put(kCmpId, 12);
    out.Put(kCmpVersion, 12);
    out.Put(1, 6);  // the screen the answer was given on
    PutLetters(out, 'E', 'N');
    out.Put(kVendorListVersion, 12);
    out.Put(kPolicyVersion, 6);
    out.Put(1, 1);  // service-specific: the answer holds for this game only
    out.Put(0, 1);
    out.PutFlags(12, 1, full ? 2 : 0);                   // special features
    out.PutFlags(24, 1, full ? 10 : (partial ? 1 : 0));  // purposes consented
    // Starts at 2 because purpose 1 rests on consent alone.
    out.PutFlags(24, 2, full ? 10 : 0);                  // legitimate interests made known
    out.Put(0, 1);
    PutLetters(out, 'A', 'A');  // no publisher country
    // Two sections of the same shape: vendor consents, then vendor legitimate interests. Without
    // full approval the count is 0 and no flags follow.
    for (int section = 0; section < 2; ++section) {
        out.Put(static_cast<std::uint64_t>(vendors), 16);
        out.Put(0, 1);  // a bit field, not ranges
        out.PutFlags(vendors, 1, vendors);
    }
    out.Put(0, 12);  // no publisher restrictions
    return out.Base64Url();
}

}  // namespace vc::vendors
