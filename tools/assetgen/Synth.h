#pragma once
// Synthesizes a sound from its "synth" block of the manifest and writes it as an MP3 file (MPEG-2
// Layer III, 22050 Hz mono, 64 kbit/s, encoded with LAME, with the LAME info frame so that players
// skip the encoder delay and loops stay tight). The block lists voices, each either a melody ("notes": "C5:1
// E5:0.5 R:1", beats at "tempo") or a sweep ("sweep": [from Hz, to Hz] over "seconds"), with a wave shape
// (sine, triangle, square, saw, noise), a gain, an attack, a release and an optional repeat count. Noise
// comes from a fixed seed.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

/// Samples in [-1, 1]; throws std::runtime_error for a bad block.
std::vector<float> synthesize(const nlohmann::json& synth);
/// Encodes and writes the samples; throws std::runtime_error when the encoder or the file fails.
void writeMp3(const std::vector<float>& samples, const std::filesystem::path& path);

}  // namespace assetgen
