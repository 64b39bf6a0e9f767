// Preference store throughput: gets and sets per second in both modes, for int and string
// values, on a real store in a temporary folder. Reads are served from memory; every set is
// sealed (encrypted mode) and committed to SQLite on its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using vc::engine::PreferenceStore;

// Size of the key set each benchmark cycles through. The figure 64+64 in the last registered name
// at the end is written by hand, so it has to change together with this constant.
constexpr int kKeys = 64;

// Owns one scratch directory for the length of a benchmark. Declare it before the store that uses
// it: locals are destroyed in reverse order, so the store goes first and the directory is deleted
// after it. Copying is disabled because two owners would delete the same directory.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vc-prefs-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // afterwards the string holds the name of the directory it created.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error code, a failed deletion is ignored instead of being thrown out of the
        // destructor; the directory then just stays behind.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    names.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) names.push_back("Key_MissionID_" + std::to_string(i) + "_Progress");
    return names;
}

const std::string kText = "2025-06-01 12:34:56 mission period start";

enum class Mode { Encrypted, Plain };

// The mode is a template argument, so if constexpr picks the store at compile time and the timed
// loop carries no branch on it. Filling the keys happens before the loop and is not timed.
template <Mode M>
void BM_GetInt(benchmark::State& state) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    const auto names = KeyNames();
    for (int i = 0; i < kKeys; ++i) {
        if constexpr (M == Mode::Encrypted) {
            store.Encrypted().SetInt(names[static_cast<std::size_t>(i)], i);
        } else {
            store.Plain().SetInt(names[static_cast<std::size_t>(i)], i);
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // Walks the keys round robin: iterations 0 and 64 both read key 0.
        const std::string& name = names[next++ % names.size()];
        if constexpr (M == Mode::Encrypted) {
            // The stored values run from 0 to 63, so the default of -1 could only come back for a
            // key that was not found.
            benchmark::DoNotOptimize(store.Encrypted().GetInt(name, -1));
        } else {
            benchmark::DoNotOptimize(store.Plain().GetInt(name, -1));
        }
    }
    // One call per iteration, so items per second reads directly as calls per second.
    state.SetItemsProcessed(state.iterations());
}

template <Mode M>
void BM_GetString(benchmark::State& state) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    const auto names = KeyNames();
    for (const auto& name : names) {
        if constexpr (M == Mode::Encrypted) {
            store.Encrypted().SetString(name, kText);
        } else {
            store.Plain().SetString(name, kText);
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& name = names[next++ % names.size()];
        if constexpr (M == Mode::Encrypted) {
            benchmark::DoNotOptimize(store.Encrypted().GetString(name));
        } else {
            benchmark::DoNotOptimize(store.Plain().GetString(name));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

template <Mode M>
void BM_SetInt(benchmark::State& state) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    const auto names = KeyNames();
    // The store starts empty here: the first 64 sets create keys and the later ones overwrite
    // them.
    std::size_t next = 0;
    std::int32_t value = 0;
    for (auto _ : state) {
        const std::string& name = names[next++ % names.size()];
        if constexpr (M == Mode::Encrypted) {
            // The counter rises with every set, so a key never gets the value it already holds:
            // key 0 receives 1, then 65, then 129.
            store.Encrypted().SetInt(name, ++value);
        } else {
            store.Plain().SetInt(name, ++value);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

template <Mode M>
void BM_SetString(benchmark::State& state) {
    TempFolder folder;
    PreferenceStore store(folder.Path());
    const auto names = KeyNames();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& name = names[next++ % names.size()];
        if constexpr (M == Mode::Encrypted) {
            store.Encrypted().SetString(name, kText);
        } else {
            store.Plain().SetString(name, kText);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Start-up cost: opening a store of about the game's size and reading every key once
// (the first read of an encrypted key decrypts it).
void BM_OpenAndReadAll(benchmark::State& state) {
    TempFolder folder;
    const auto names = KeyNames();
    {
        // The inner scope closes the filling store before timing starts, so each timed open finds
        // the data already on disk.
        PreferenceStore store(folder.Path());
        for (int i = 0; i < kKeys; ++i) {
            store.Encrypted().SetInt(names[static_cast<std::size_t>(i)], i);
            store.Plain().SetString(names[static_cast<std::size_t>(i)], kText);
        }
    }
    for (auto _ : state) {
        // Built anew in each iteration, since a store kept open would have decrypted its keys
        // already. Its destruction at the end of the iteration is timed too.
        PreferenceStore store(folder.Path());
        for (const auto& name : names) {
            benchmark::DoNotOptimize(store.Encrypted().GetInt(name));
            benchmark::DoNotOptimize(store.Plain().GetString(name));
        }
    }
    // An item here is one whole round, an open plus 128 reads, and not a single read.
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_GetInt, Mode::Encrypted)->Name("Encrypted/GetInt");
BENCHMARK_TEMPLATE(BM_GetInt, Mode::Plain)->Name("Plain/GetInt");
BENCHMARK_TEMPLATE(BM_GetString, Mode::Encrypted)->Name("Encrypted/GetString");
BENCHMARK_TEMPLATE(BM_GetString, Mode::Plain)->Name("Plain/GetString");
BENCHMARK_TEMPLATE(BM_SetInt, Mode::Encrypted)->Name("Encrypted/SetInt");
BENCHMARK_TEMPLATE(BM_SetInt, Mode::Plain)->Name("Plain/SetInt");
BENCHMARK_TEMPLATE(BM_SetString, Mode::Encrypted)->Name("Encrypted/SetString");
BENCHMARK_TEMPLATE(BM_SetString, Mode::Plain)->Name("Plain/SetString");
BENCHMARK(BM_OpenAndReadAll)->Name("OpenStoreAndReadAll/64+64keys")->Unit(benchmark::kMicrosecond);

}  // namespace
