/*
 * Times three text formatters: money across its suffixes under three cultures, a grouped number
 * with two decimals, and a time span. Each loop changes its input after every call, so one fixed
 * text is not measured over and over. The culture is fetched before timing starts, and each
 * finished string goes to DoNotOptimize so the formatting cannot be dropped as unused.
 */
#include <benchmark/benchmark.h>

#include <array>

#include "game/core/MoneyFormat.h"
#include "platform/engine/DateTime.h"

namespace {

using vc::engine::Culture;

// Values across every suffix, as money grows through a playthrough.
constexpr std::array<float, 16> kValues = {0.5f,   42.25f,  150.0f,  999.0f,  1500.0f, 99999.0f, 999999.0f, 1234567.0f,
                                           2.5e9f, 7.5e12f, 3.3e15f, 8.1e18f, 4.4e21f, 6.6e24f,  9.9e30f,   5e35f};

void FormatEveryThirdPowerAcrossSuffixes(benchmark::State& state, const char* cultureName) {
    const Culture culture = Culture::FromLocaleName(cultureName);
    std::size_t at = 0;
    for (auto _ : state) {
        std::string text = vc::game::FormatEveryThirdPower(kValues[at], "N2", false, culture);
        benchmark::DoNotOptimize(text);
        // Wraps after the sixteenth value (index 15 goes back to 0), so small and huge amounts
        // weigh about equally in the average.
        at = (at + 1) % kValues.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(FormatEveryThirdPowerAcrossSuffixes, en_US, "en-US");
BENCHMARK_CAPTURE(FormatEveryThirdPowerAcrossSuffixes, de_DE, "de-DE");
BENCHMARK_CAPTURE(FormatEveryThirdPowerAcrossSuffixes, fr_FR, "fr-FR");

void FormatNumberWideGrouped(benchmark::State& state) {
    const Culture& culture = Culture::Default();
    double value = 1234567.891;
    for (auto _ : state) {
        std::string text = vc::engine::FormatNumber(value, 2, culture);
        benchmark::DoNotOptimize(text);
        // Moves the whole part and leaves the decimals near .891, so rounding to two places stays
        // part of the work.
        value += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatNumberWideGrouped);

void FormatTimeSpanText(benchmark::State& state) {
    auto span = vc::engine::TimeSpan::FromParts(1, 2, 3, 4);
    const auto step = vc::engine::TimeSpan::FromParts(0, 0, 0, 1);
    for (auto _ : state) {
        std::string text = vc::engine::FormatTimeSpan(span);
        benchmark::DoNotOptimize(text);
        span += step;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatTimeSpanText);

}  // namespace
