// Number texts are rebuilt every frame for the header counters and the stage views, so their cost
// is measured against the string-stream recipe they replace and against a fixed snprintf buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

#include "toolkit/Format.h"
#include "toolkit/Texts.h"

namespace {

std::string streamGrouped(long double value, bool floating) {
    std::ostringstream stream;
    stream << std::fixed << std::setprecision(1);
    if (floating) {
        stream << value;
    } else {
        stream << static_cast<unsigned long long>(value);
    }
    std::string text = stream.str();
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
    } else if (point + 1 < text.size()) {
        text = text.substr(0, point + 2);
    }
    // Inserting "," at point - 3, point - 6, ... from the right end of the integer part.
    std::string grouped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && i < point && (point - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += text[i];
    }
    return grouped;
}

void BM_CountBaselineStream(benchmark::State& state) {
    unsigned long long n = 18446744073709ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(streamGrouped(static_cast<long double>(n++), false));
    }
}
BENCHMARK(BM_CountBaselineStream);

void BM_Count(benchmark::State& state) {
    unsigned long long n = 18446744073709ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getCommaStringFromNumber(n++));
    }
}
BENCHMARK(BM_Count);

// Speeds are doubles in the game, widened to long double by the caller.
void BM_SpeedBaselineStream(benchmark::State& state) {
    double speed = 1234567.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(streamGrouped(static_cast<long double>(speed), true));
        speed += 0.1;
    }
}
BENCHMARK(BM_SpeedBaselineStream);

void BM_Speed(benchmark::State& state) {
    double speed = 1234567.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getCommaStringFromNumber(static_cast<long double>(speed)));
        speed += 0.1;
    }
}
BENCHMARK(BM_Speed);

void BM_ShortCount(benchmark::State& state) {
    unsigned long long n = 123456789012ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getShortCommaStringFromNumber(n++));
    }
}
BENCHMARK(BM_ShortCount);

// The speed label of a stage view: a fixed 200-byte buffer filled by snprintf.
void BM_SpeedLabelBaselineSnprintf(benchmark::State& state) {
    const std::string speed = getCommaStringFromNumber(1234567.25L);
    for (auto _ : state) {
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "%s /秒", speed.c_str());
        benchmark::DoNotOptimize(std::string(buffer));
    }
}
BENCHMARK(BM_SpeedLabelBaselineSnprintf);

void BM_SpeedLabel(benchmark::State& state) {
    const std::string speed = getCommaStringFromNumber(1234567.25L);
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatText("%s /秒", speed));
    }
}
BENCHMARK(BM_SpeedLabel);

void BM_BoostLabelBaselineSnprintf(benchmark::State& state) {
    int rest = 0;
    for (auto _ : state) {
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, TEXT_AD_BOOST_NOW.c_str(), rest / 60, rest % 60);
        benchmark::DoNotOptimize(std::string(buffer));
        rest = (rest + 1) % 3600;
    }
}
BENCHMARK(BM_BoostLabelBaselineSnprintf);

void BM_BoostLabel(benchmark::State& state) {
    int rest = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatText(TEXT_AD_BOOST_NOW, rest / 60, rest % 60));
        rest = (rest + 1) % 3600;
    }
}
BENCHMARK(BM_BoostLabel);

}  // namespace

BENCHMARK_MAIN();
