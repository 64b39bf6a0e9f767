#pragma once
#include <chrono>
#include <string>

#include "platform/vendors/consent/ConsentPlatform.h"

namespace vc::vendors {

// The IAB TCF v2 core string of an answer, as a consent platform hands it to the advert
// networks: the bit fields of the core segment in base64url without padding. Full approval
// consents to purposes 1 to 10, both special features and the vendors 1 to `vendorCount`;
// partial approval only to purpose 1 (storage on the device); any refusal to nothing.
std::string TcfCoreString(ConsentAnswer answer, std::chrono::system_clock::time_point when, int vendorCount = 10);

}  // namespace vc::vendors
