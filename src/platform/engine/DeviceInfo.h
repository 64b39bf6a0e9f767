#pragma once
#include <string>

namespace vc::engine {

// What the game may learn about the device it runs on. Identifiers are made once per
// install and kept in the data folder, as a phone keeps them per app.
class DeviceInfo {
public:
    static std::string Model();
    static std::string UniqueIdentifier();
    static std::string OperatingSystem();
    static std::string AdvertisingIdentifier();
    static std::string ApplicationIdentifier();
    static std::string ApplicationVersion();
};

}  // namespace vc::engine
