/*
 * Renders a JSON description of voices into mono float samples and encodes such samples as MP3. In
 * synthesize, a voice is either a note string, read by parseNotes and noteHz, or a frequency
 * sweep; both add wave times envelope into one shared buffer, which is scaled down at the end if
 * it is too loud. The noise generator has a fixed seed, so the same description gives the same
 * samples on each run. writeMp3 is independent of the synthesis and takes any sample buffer.
 */
#include "Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {

using json = nlohmann::json;

struct Note {
    double hz;  ///< 0 for a rest
    double beats;
};

// Reads a letter, an optional # or b, and an octave. A4 gives (4 + 1) * 12 + 9 = 69 and thus 440
// Hz; C4 gives 60, about 261.6 Hz.
double noteHz(const std::string& token) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (token.empty())
        throw std::runtime_error("empty note");
    // The cast matters because toupper is undefined for negative char values.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter == 'R')
        return 0;
    if (letter < 'A' || letter > 'G')
        throw std::runtime_error("bad note \"" + token + "\"");
    int semitone = steps[letter - 'A'];
    size_t i = 1;
    if (i < token.size() && token[i] == '#') {
        ++semitone;
        ++i;
    } else if (i < token.size() && token[i] == 'b') {
        // Only a lower-case b in second place means flat, so "bb4" is B flat. The octave belongs
        // to the written letter: Cb4 becomes 59, the same pitch as B3.
        --semitone;
        ++i;
    }
    if (i >= token.size())
        throw std::runtime_error("note \"" + token + "\" needs an octave");
    int octave = std::stoi(token.substr(i));
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Tokens are separated by white space, and a missing length means one beat: "C4:0.5 | R E4" yields
// a half-beat note, a one-beat rest and a one-beat note.
std::vector<Note> parseNotes(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|")
            continue;  // bar lines for the reader
        size_t colon = token.find(':');
        double beats = 1;
        std::string name = token.substr(0, colon);
        if (colon != std::string::npos) {
            try {
                beats = std::stod(token.substr(colon + 1));
            } catch (const std::exception&) {
                throw std::runtime_error("bad length in \"" + token + "\"");
            }
        }
        if (beats <= 0)
            throw std::runtime_error("bad length in \"" + token + "\"");
        notes.push_back({noteHz(name), beats});
    }
    return notes;
}

class Noise {
public:
    float next() {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state_ = state_ * 1664525u + 1013904223u;
        // Takes the upper 24 bits, which a float holds exactly, and maps them from 0..16777215 to
        // -1 up to just below 1.
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_ = 12345u;
};

// The phase counts cycles, not radians, and only its fraction matters, so it may grow without
// limit. noise advances only for the "noise" shape.
float wave(const std::string& shape, double phase, Noise& noise) {
    double p = phase - std::floor(phase);
    if (shape == "sine")
        return static_cast<float>(std::sin(2 * M_PI * p));
    if (shape == "square")
        return p < 0.5 ? 0.8f : -0.8f;
    if (shape == "triangle")
        return static_cast<float>(4 * std::fabs(p - 0.5) - 1);
    if (shape == "saw")
        return static_cast<float>(2 * p - 1) * 0.8f;
    if (shape == "noise")
        return noise.next();
    throw std::runtime_error("unknown wave \"" + shape + "\"");
}

// Rises over attack, holds at 1 and falls over release. With length 0.45, attack 0.005 and release
// 0.05, the level is 0.5 at t = 0.0025 and again at t = 0.425. Both times must be above zero
// because they are divisors.
double envelope(double t, double length, double attack, double release) {
    if (t < attack)
        return t / attack;
    double tail = length - t;
    if (tail < release)
        return std::max(0.0, tail / release);
    return 1;
}

// Only an absent key yields the default; a value of the wrong type throws.
double field(const json& j, const char* key, double def) {
    if (!j.contains(key))
        return def;
    if (!j[key].is_number())
        throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return j[key].get<double>();
}

}  // namespace

std::vector<float> synthesize(const json& synth) {
    if (!synth.is_object() || !synth.contains("voices") || !synth["voices"].is_array())
        throw std::runtime_error("synth needs a \"voices\" list");
    double tempo = field(synth, "tempo", 120);
    if (tempo < 20 || tempo > 400)
        throw std::runtime_error("\"tempo\" must lie within 20..400");
    double beat = 60.0 / tempo;
    std::vector<float> out;
    // Grows the buffer but never shrinks it. New samples are zero, so voices can simply be added
    // on top of each other.
    auto ensure = [&](size_t n) {
        if (out.size() < n)
            out.resize(n, 0.0f);
    };
    // Shared by the voices, so what a noise voice sounds like also depends on the noise drawn by
    // voices listed before it.
    Noise noise;

    for (const json& v : synth["voices"]) {
        std::string shape = v.value("wave", "sine");
        double gain = field(v, "gain", 0.3);
        // The floor of one millisecond keeps envelope from dividing by zero.
        double attack = std::max(0.001, field(v, "attack", 0.005));
        double release = std::max(0.001, field(v, "release", 0.05));
        double start = field(v, "start", 0);
        double vibrato = field(v, "vibrato", 0);
        if (v.contains("notes")) {
            if (!v["notes"].is_string())
                throw std::runtime_error("\"notes\" must be a string");
            std::string text = v["notes"].get<std::string>();
            int repeat = v.value("repeat", 1);
            if (repeat < 1 || repeat > 256)
                throw std::runtime_error("\"repeat\" must lie within 1..256");
            std::vector<Note> once = parseNotes(text), notes;
            for (int r = 0; r < repeat; ++r)
                notes.insert(notes.end(), once.begin(), once.end());
            // The start is in seconds, while note lengths are in beats.
            double t0 = start;
            // The phase carries over from note to note, so the waveform continues where the
            // previous note left off.
            double phase = 0;
            for (const Note& n : notes) {
                double len = n.beats * beat;
                // The sounding part of the note's slot: at tempo 120 one beat lasts 0.5 s and,
                // with the default, sounds for 0.45 s.
                double play = len * field(v, "legato", 0.9);
                size_t first = static_cast<size_t>(std::lround(t0 * kSampleRate));
                size_t count = static_cast<size_t>(std::lround(len * kSampleRate));
                // Done for rests too, so a rest at the end still lengthens the sound.
                ensure(first + count);
                if (n.hz > 0) {
                    for (size_t i = 0; i < count; ++i) {
                        double t = static_cast<double>(i) / kSampleRate;
                        if (t > play)
                            break;
                        // vibrato is a fraction of the pitch, swinging six times a second: 0.01
                        // moves 440 Hz between 435.6 and 444.4.
                        double hz = n.hz * (1 + vibrato * std::sin(2 * M_PI * 6 * t));
                        // The phase is summed sample by sample because the frequency changes over
                        // time; computing it as hz times t would make it jump.
                        phase += hz / kSampleRate;
                        out[first + i] += static_cast<float>(gain * envelope(t, play, attack, release)) *
                                          wave(shape, phase, noise);
                    }
                }
                t0 += len;
            }
        } else if (v.contains("sweep")) {
            const json& sw = v["sweep"];
            if (!sw.is_array() || sw.size() != 2)
                throw std::runtime_error("\"sweep\" must be [from Hz, to Hz]");
            // The sweep formula divides by the first frequency and raises the ratio to a power, so
            // both must be positive.
            if (!sw[0].is_number() || !sw[1].is_number() || sw[0].get<double>() <= 0 ||
                sw[1].get<double>() <= 0)
                throw std::runtime_error("\"sweep\" needs two frequencies above 0 Hz");
            double from = sw[0].get<double>(), to = sw[1].get<double>();
            double seconds = field(v, "seconds", 0.3);
            if (seconds <= 0 || seconds > 60)
                throw std::runtime_error("\"seconds\" must lie within (0, 60]");
            size_t first = static_cast<size_t>(std::lround(start * kSampleRate));
            size_t count = static_cast<size_t>(std::lround(seconds * kSampleRate));
            ensure(first + count);
            double phase = 0;
            for (size_t i = 0; i < count; ++i) {
                double t = static_cast<double>(i) / kSampleRate;
                // From 200 to 800 Hz, the halfway point is 400 Hz, one octave from either end.
                double hz = from * std::pow(to / from, t / seconds);  // exponential: even in pitch
                phase += hz / kSampleRate;
                out[first + i] += static_cast<float>(gain * envelope(t, seconds, attack, release)) *
                                  wave(shape, phase, noise);
            }
        } else {
            throw std::runtime_error("a voice needs \"notes\" or \"sweep\"");
        }
    }
    // A minimum length: it pads with silence but does not cut a longer sound.
    if (synth.contains("seconds"))
        ensure(static_cast<size_t>(std::lround(field(synth, "seconds", 0) * kSampleRate)));
    if (out.empty())
        throw std::runtime_error("the sound is empty");
    float peak = 0;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    // Sounds are only turned down, never up: a peak of 1.8 halves the samples, while a quiet sound
    // keeps its level.
    if (peak > 0.9f)
        for (float& s : out)
            s *= 0.9f / peak;
    return out;
}

void writeMp3(const std::vector<float>& samples, const std::filesystem::path& path) {
    std::vector<short> pcm(samples.size());
    // Clamping comes before scaling so that the result fits a short whatever the caller passes in.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));

    // gf has no owning wrapper, so the error branches below close it before they throw; a new
    // early exit must do the same.
    lame_global_flags* gf = lame_init();
    if (!gf)
        throw std::runtime_error("the MP3 encoder does not start");
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_in_samplerate(gf, kSampleRate);
    lame_set_out_samplerate(gf, kSampleRate);
    lame_set_brate(gf, 64);
    lame_set_quality(gf, 2);
    lame_set_bWriteVbrTag(gf, 1);            // the info frame carries the delay and padding
    lame_set_write_id3tag_automatic(gf, 0);  // no tags: nothing but the sound
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("the MP3 encoder refuses its settings");
    }
    // LAME's worst case for one encode call is 1.25 times the sample count plus 7200 bytes; the
    // space beyond that also serves the flush.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 8192);
    int n = static_cast<int>(pcm.size());
    // The input is mono, so the same buffer is passed for both channels.
    int bytes = lame_encode_buffer(gf, pcm.data(), pcm.data(), n, mp3.data(), static_cast<int>(mp3.size()));
    if (bytes < 0) {
        lame_close(gf);
        throw std::runtime_error("the MP3 encoder failed (" + std::to_string(bytes) + ")");
    }
    // The encoder holds back samples until it is flushed. The output goes right after the bytes
    // already written, with the remaining space as its limit.
    int tail = lame_encode_flush(gf, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    if (tail < 0) {
        lame_close(gf);
        throw std::runtime_error("the MP3 encoder failed to finish (" + std::to_string(tail) + ")");
    }
    mp3.resize(static_cast<size_t>(bytes + tail));
    // The encoder left room for the info frame at the start; fill it in now that it is known.
    unsigned char tag[2880];
    // Must run after the flush, when the totals are known, and before lame_close frees the
    // encoder. The frame overwrites the reserved bytes, so the length stays the same.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (tagSize > 0 && tagSize <= mp3.size())
        std::copy(tag, tag + tagSize, mp3.begin());

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace assetgen
