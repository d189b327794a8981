#pragma once
// Synthesizes a sound from its "synth" block of the manifest and writes it as 16-bit mono PCM WAV
// at 22050 Hz. The block lists voices, each either a melody ("notes": "C5:1 E5:0.5 R:1", beats at
// "tempo") or a sweep ("sweep": [from Hz, to Hz] over "seconds"), with a wave shape (sine,
// triangle, square, saw, noise), a gain, an attack, a release and an optional repeat count. Noise comes from a fixed seed.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

/// Samples in [-1, 1]; throws std::runtime_error for a bad block.
std::vector<float> synthesize(const nlohmann::json& synth);
void writeWav(const std::vector<float>& samples, const std::filesystem::path& path);

}  // namespace assetgen
