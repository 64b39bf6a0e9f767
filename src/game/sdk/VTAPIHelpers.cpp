/*
 * Forwards to the request-signing code for the two values that VTAPIManager puts in its
 * Authorization header.
 */
#include "game/sdk/VTAPIHelpers.h"

#include "platform/net/RequestSigning.h"

namespace vc::game {

std::string VTAPIHelpers::CreateToken(std::string_view secret, std::string_view signedText) {
    return net::RequestSignature(secret, signedText);
}

std::string VTAPIHelpers::GetBitString(std::string_view secret) { return net::KeyIdentifier(secret); }

}  // namespace vc::game
