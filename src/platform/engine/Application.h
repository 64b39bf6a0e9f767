#pragma once
#include <atomic>
#include <filesystem>
#include <string>

namespace vc::engine {

// Process-wide facts the game asks of its host: where it may keep files, and what it is.
class Application {
public:
    // The folder for saves; created on first use. Defaults to $XDG_DATA_HOME/vortex-city
    // (or ~/.local/share/vortex-city) unless set.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    static std::filesystem::path DefaultDataPath();

    static const char* identifier() { return "city.vortex.game"; }
    static const char* version() { return VC_VERSION; }
    static const char* productName() { return "Vortex City"; }

    // Asks the host to end the run as a player closing the game would: it saves, then quits.
    // The run loop reads the request before each frame.
    static void Quit() { quitRequested_.store(true); }
    static bool IsQuitRequested() { return quitRequested_.load(); }
    // A new run starts without the last one's request.
    static void ForgetQuitRequest() { quitRequested_.store(false); }

private:
    static inline std::atomic<bool> quitRequested_{false};
};

}  // namespace vc::engine
