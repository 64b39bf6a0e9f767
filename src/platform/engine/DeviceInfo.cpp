/*
 * Describes the machine and the running application, and keeps two generated identifiers on disk.
 * Hardware names come from DMI files and the system name from uname, while the application's own
 * details are passed on from Application. Each identifier is the first line of its own file in the
 * data folder; if that line isn't shaped like a UUID, a new one is generated, written back and
 * returned.
 */
#include "platform/engine/DeviceInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <random>

#include <fmt/format.h>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// A file that can't be opened gives an empty string, just as an empty first line does, so callers
// test for both at once.
std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return Trimmed(line);
}

std::string NewUuid() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char b[16];
    for (auto& value : b) value = static_cast<unsigned char>(byte(device));
    // Keeps the low four bits and forces the high four to 0100: 0xB7 becomes 0x47, so the third
    // group starts with 4.
    b[6] = static_cast<unsigned char>((b[6] & 0x0Fu) | 0x40u);  // version 4
    // Forces the top two bits to 10: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or
    // b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3Fu) | 0x80u);  // variant 1
    return fmt::format(
        "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", b[0],
        b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

// Checks the shape alone, 8-4-4-4-12 hex digits of either case; the version and variant bits
// aren't looked at.
bool LooksLikeUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Reads the identifier kept under fileName, making and keeping a new one when it is
// missing or damaged.
std::string StoredIdentifier(const char* fileName) {
    const std::filesystem::path path = Application::persistentDataPath() / fileName;
    std::string id = ReadFirstLine(path);
    if (LooksLikeUuid(id)) return id;
    id = NewUuid();
    const std::string text = id + "\n";
    std::string error;
    // A failed write is only logged: the caller still gets a usable identifier, but the next call
    // finds none stored and makes a different one.
    if (!WriteFileAtomically(path, std::vector<unsigned char>(text.begin(), text.end()), 0600, error)) {
        Log::Error(fmt::format("Couldn't keep the device identifier in {}: {}", path.string(), error));
    }
    return id;
}

}  // namespace

std::string DeviceInfo::Model() {
    std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (product.empty()) return "Desktop PC";
    return vendor.empty() ? product : vendor + " " + product;
}

// Read from the data folder each time: it is small, asked for rarely, and the folder may
// change (a run with its own --data-dir, a test's folder).
std::string DeviceInfo::UniqueIdentifier() { return StoredIdentifier("device-id"); }

std::string DeviceInfo::AdvertisingIdentifier() { return StoredIdentifier("advertising-id"); }

std::string DeviceInfo::OperatingSystem() {
    utsname name{};
    if (uname(&name) != 0) return "Linux";
    return fmt::format("{} {}", name.sysname, name.release);
}

std::string DeviceInfo::ApplicationIdentifier() { return Application::identifier(); }

std::string DeviceInfo::ApplicationVersion() { return Application::version(); }

}  // namespace vc::engine
