/*
 * Stores one client pointer and its settings for the whole process. Connect keeps the two in step:
 * either both are usable, or the client is null and the settings are empty.
 */
#include "game/sdk/VTServiceLink.h"

#include <utility>

namespace vc::game {
namespace {

struct Link {
    net::HttpClient* client = nullptr;
    VTServicesSettings settings;
};

Link& TheLink() {
    static Link link;
    return link;
}

}  // namespace

void VTServiceLink::Connect(net::HttpClient* client, VTServicesSettings settings) {
    Link& link = TheLink();
    const bool usable = client != nullptr && settings.Configured();
    link.client = usable ? client : nullptr;
    link.settings = usable ? std::move(settings) : VTServicesSettings{};
}

net::HttpClient* VTServiceLink::Client() { return TheLink().client; }

const VTServicesSettings& VTServiceLink::Settings() { return TheLink().settings; }

}  // namespace vc::game
