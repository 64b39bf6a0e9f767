#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace vc::services {

// How the services answer when a test wants them to fail.
enum class Misbehaviour {
    None,
    Slow,       // every answer only after `slowDelay`
    Malformed,  // a JSON body cut off in the middle
    Oversized,  // a body of `oversizedBytes`, streamed without announcing its size
    Close,      // the connection closed after the status line, before any body
};

const char* MisbehaviourName(Misbehaviour misbehaviour);

struct ServicesSettings {
    // Shared with the game; signs every A/B-test and tracking request.
    std::string secret;
    // Where the tracking database lives; made when missing.
    std::filesystem::path dataFolder;
    // The A/B-test answer: a JSON array of entries. Empty: an empty array.
    std::filesystem::path configFile;
    // The geolocation answer; with no country the look-up fails (status 503).
    std::string country;
    std::string region;
    Misbehaviour misbehaviour = Misbehaviour::None;
    std::chrono::milliseconds slowDelay{30000};
    std::size_t oversizedBytes = std::size_t{32} << 20;
};

// The paths served. The A/B-test path ends with the application's package identifier.
inline constexpr const char* kAbTestsPath = "/v1/abtests/";
inline constexpr const char* kTrackingPath = "/v1/tracking";
inline constexpr const char* kGeolocationPath = "/v1/geolocation";
inline constexpr const char* kAttributionPath = "/v1/attribution";

// The database file in the data folder.
inline constexpr const char* kTrackingDatabaseFile = "tracking.sqlite";

}  // namespace vc::services
