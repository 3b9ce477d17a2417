// gen_sounds: synthesises every sound clip of Tumbledown into 16-bit mono WAV files.
//
//   gen_sounds [output-folder]        (default: assets/sounds)
//
// Every clip comes from fixed seeds and plain arithmetic, so a rerun writes identical files.
// Effects are normalised to a -3 dBFS peak, the background loop to -9 dBFS, and a table of
// duration, peak and RMS is printed for a quick check of what was written.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEffectPeakDb = -3.0;
constexpr double kMusicPeakDb = -9.0;

using Buffer = std::vector<double>;

std::size_t Samples(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double TimeOf(std::size_t index)
{
    return static_cast<double>(index) / kSampleRate;
}

double DbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

double GainToDb(double gain)
{
    return gain > 0.0 ? 20.0 * std::log10(gain) : -120.0;
}

double MidiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// SplitMix64: tiny, and unlike the standard distributions its numbers are the same on every
// standard library, which keeps the generated files reproducible.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; } ///< [0, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; } ///< [-1, 1)

private:
    std::uint64_t m_state;
};

// RBJ biquad. Coefficients may be changed every sample for sweeps; the state carries over.
class Biquad {
public:
    enum class Kind { Lowpass, Highpass, Bandpass };

    Biquad(Kind kind, double hz, double q)
        : m_kind(kind)
    {
        Set(hz, q);
    }

    void Set(double hz, double q)
    {
        hz = std::clamp(hz, 10.0, 0.45 * kSampleRate);
        const double w = kTwoPi * hz / kSampleRate;
        const double cosW = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        double b0 = 0.0;
        double b1 = 0.0;
        double b2 = 0.0;
        switch (m_kind) {
        case Kind::Lowpass:
            b0 = (1.0 - cosW) / 2.0;
            b1 = 1.0 - cosW;
            b2 = b0;
            break;
        case Kind::Highpass:
            b0 = (1.0 + cosW) / 2.0;
            b1 = -(1.0 + cosW);
            b2 = b0;
            break;
        case Kind::Bandpass: // 0 dB at the centre, whatever the Q
            b0 = alpha;
            b2 = -alpha;
            break;
        }
        const double a0 = 1.0 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2.0 * cosW / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double Process(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    Kind m_kind;
    double m_b0 = 0.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_x1 = 0.0, m_x2 = 0.0, m_y1 = 0.0, m_y2 = 0.0;
};

// Linear rise over `attack` seconds, then an exponential fall with time constant `decay`.
double Strike(double t, double attack, double decay)
{
    if (t < 0.0) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// Raised-cosine fades at both ends; every clip gets them so no file starts or stops on a step.
void Fade(Buffer& buffer, double fadeIn, double fadeOut)
{
    const std::size_t in = std::min(Samples(fadeIn), buffer.size());
    for (std::size_t i = 0; i < in; ++i) {
        buffer[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
    }
    const std::size_t out = std::min(Samples(fadeOut), buffer.size());
    for (std::size_t i = 0; i < out; ++i) {
        // i counts back from the last sample, which ends exactly at zero.
        buffer[buffer.size() - 1 - i]
            *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(out));
    }
}

double Peak(const Buffer& buffer)
{
    double peak = 0.0;
    for (double sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

double Rms(const Buffer& buffer)
{
    if (buffer.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (double sample : buffer) {
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<double>(buffer.size()));
}

void Normalise(Buffer& buffer, double peakDb)
{
    const double peak = Peak(buffer);
    if (peak <= 0.0) {
        return;
    }
    const double gain = DbToGain(peakDb) / peak;
    for (double& sample : buffer) {
        sample *= gain;
    }
}

// Soft saturation that lifts the body of transient-heavy sounds, so that at equal peaks they
// do not sound much quieter than the sustained ones.
void Saturate(Buffer& buffer, double drive)
{
    const double peak = Peak(buffer);
    if (peak <= 0.0) {
        return;
    }
    const double norm = std::tanh(drive);
    for (double& sample : buffer) {
        sample = std::tanh(drive * sample / peak) / norm * peak;
    }
}

// Adds `source` into `target` from `start`, growing `target` when the source runs past its end.
void Mix(Buffer& target, const Buffer& source, std::size_t start, double gain)
{
    if (target.size() < start + source.size()) {
        target.resize(start + source.size(), 0.0);
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        target[start + i] += gain * source[i];
    }
}

// Adds `source` into a loop: whatever runs past the end wraps to the start, so the loop point
// carries the ringing tails of the last bar like any other bar line.
void MixLooped(Buffer& loop, const Buffer& source, std::size_t start, double gain)
{
    for (std::size_t i = 0; i < source.size(); ++i) {
        loop[(start + i) % loop.size()] += gain * source[i];
    }
}

// Feedback echo, in place; the clip is lengthened so the last repeats are not cut.
void Echo(Buffer& buffer, double delaySeconds, double feedback, double extraSeconds)
{
    const std::size_t delay = Samples(delaySeconds);
    buffer.resize(buffer.size() + Samples(extraSeconds), 0.0);
    for (std::size_t i = delay; i < buffer.size(); ++i) {
        buffer[i] += feedback * buffer[i - delay];
    }
}

// --- Tonal instruments ---------------------------------------------------------------------

struct Partial {
    double ratio; ///< of the fundamental
    double level; ///< linear
    double decay; ///< seconds, exponential time constant
};

// A struck tone made of decaying partials; partials above 10 kHz are left out (no aliasing).
Buffer Struck(double hz, double seconds, double attack, const std::vector<Partial>& partials)
{
    Buffer out(Samples(seconds), 0.0);
    for (const Partial& partial : partials) {
        const double frequency = hz * partial.ratio;
        if (frequency > 10000.0) {
            continue;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = TimeOf(i);
            out[i] += partial.level * Strike(t, attack, partial.decay) * std::sin(kTwoPi * frequency * t);
        }
    }
    Fade(out, 0.0, seconds * 0.3);
    return out;
}

Buffer Marimba(double hz, Random& random)
{
    Buffer note = Struck(hz, 1.4, 0.0015, {{1.0, 1.0, 0.40}, {3.93, 0.22, 0.06}, {9.2, 0.05, 0.02}});
    // The mallet's contact: a few milliseconds of soft noise.
    Biquad mallet(Biquad::Kind::Lowpass, 2500.0, 0.7);
    for (std::size_t i = 0; i < Samples(0.006); ++i) {
        note[i] += 0.15 * (1.0 - TimeOf(i) / 0.006) * mallet.Process(random.Signed());
    }
    return note;
}

Buffer Bell(double hz, double decay)
{
    return Struck(hz, decay * 5.0, 0.002,
        {{1.0, 1.0, decay}, {2.0, 0.18, decay * 0.6}, {2.76, 0.30, decay * 0.4}, {5.40, 0.10, decay * 0.2}});
}

// A soft band-limited pulse wave: the chiptune colour without the fizz of a raw square.
Buffer Pulse(double hz, double gateSeconds, double dutyCycle, double maxHz)
{
    const double release = 0.04;
    Buffer out(Samples(gateSeconds + release), 0.0);
    for (int k = 1; k * hz < maxHz; ++k) {
        const double level = std::sin(std::numbers::pi * k * dutyCycle) / k;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += level * std::sin(kTwoPi * k * hz * TimeOf(i));
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        double envelope = std::min(1.0, t / 0.003) * (0.6 + 0.4 * std::exp(-t / 0.05));
        if (t > gateSeconds) {
            envelope *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - gateSeconds) / release);
        }
        out[i] *= envelope;
    }
    return out;
}

// Rounded triangle bass with a sine underneath for weight.
Buffer Bass(double hz, double gateSeconds)
{
    const double release = 0.05;
    Buffer out(Samples(gateSeconds + release), 0.0);
    for (int k = 1; k * hz < 2000.0; k += 2) {
        const double level = ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += 0.8 * level * std::sin(kTwoPi * k * hz * TimeOf(i));
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        out[i] += 0.5 * std::sin(kTwoPi * hz * t);
        double envelope = std::min(1.0, t / 0.004) * (0.55 + 0.45 * std::exp(-t / 0.12));
        if (t > gateSeconds) {
            envelope *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - gateSeconds) / release);
        }
        out[i] *= envelope;
    }
    return out;
}

// --- Drums ---------------------------------------------------------------------------------

Buffer Kick()
{
    Buffer out(Samples(0.25), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        phase += (48.0 + 70.0 * std::exp(-t / 0.03)) / kSampleRate;
        out[i] = Strike(t, 0.002, 0.09) * std::sin(kTwoPi * phase);
    }
    Fade(out, 0.0, 0.05);
    return out;
}

Buffer Snare(Random& random)
{
    Buffer out(Samples(0.2), 0.0);
    Biquad body(Biquad::Kind::Bandpass, 1800.0, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        out[i] = 0.8 * Strike(t, 0.001, 0.05) * body.Process(random.Signed())
            + 0.35 * Strike(t, 0.001, 0.03) * std::sin(kTwoPi * 190.0 * t);
    }
    Fade(out, 0.0, 0.05);
    return out;
}

Buffer HiHat(Random& random)
{
    Buffer out(Samples(0.06), 0.0);
    Biquad air(Biquad::Kind::Highpass, 7000.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = Strike(TimeOf(i), 0.0005, 0.014) * air.Process(random.Signed());
    }
    Fade(out, 0.0, 0.02);
    return out;
}

// --- Voice ---------------------------------------------------------------------------------

struct Vowel {
    double f1, f2, f3; ///< formant centres, Hz
};

constexpr Vowel kAh{800.0, 1200.0, 2700.0}; // "aah"
constexpr Vowel kUh{640.0, 1190.0, 2390.0}; // "hup", "ugh"
constexpr Vowel kOh{520.0, 860.0, 2500.0}; // "oh"
constexpr Vowel kOo{330.0, 820.0, 2300.0}; // "oof", the end of "ow"
constexpr Vowel kW{280.0, 650.0, 2200.0}; // lips rounded for "wh"
constexpr Vowel kEe{290.0, 2250.0, 2950.0}; // the "y" glide of "hyah"

// One keyframe of a cry; the synthesiser interpolates linearly between keyframes.
struct VoicePoint {
    double time; ///< seconds from the start
    double pitch; ///< fundamental, Hz
    Vowel vowel;
    double voiced; ///< level of the vocal folds
    double breath; ///< aspiration through the vocal tract ("h")
    double hiss; ///< frication at the lips ("f")
};

// A whole cry: its keyframes and the colour of the voice that speaks them.
struct VoiceParameters {
    std::vector<VoicePoint> points;
    double vibratoHz = 5.5;
    double vibratoDepth = 0.01; ///< fraction of the pitch
    double growl = 0.0; ///< strength of the half-pitch roughness
    double formantShift = 1.12; ///< >1 shortens the vocal tract: the cartoon voice
    std::uint64_t seed = 1;
};

VoicePoint VoiceAt(const std::vector<VoicePoint>& points, double t)
{
    if (t <= points.front().time) {
        return points.front();
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const VoicePoint& a = points[i - 1];
        const VoicePoint& b = points[i];
        if (t <= b.time) {
            const double u = (t - a.time) / std::max(b.time - a.time, 1e-9);
            auto lerp = [u](double from, double to) { return from + (to - from) * u; };
            return {t, lerp(a.pitch, b.pitch),
                {lerp(a.vowel.f1, b.vowel.f1), lerp(a.vowel.f2, b.vowel.f2), lerp(a.vowel.f3, b.vowel.f3)},
                lerp(a.voiced, b.voiced), lerp(a.breath, b.breath), lerp(a.hiss, b.hiss)};
        }
    }
    return points.back();
}

// Resonance of one formant at `hz` (a Lorentzian of the given bandwidth).
double Resonance(double hz, double centre, double bandwidth)
{
    const double x = (hz - centre) / (0.5 * bandwidth);
    return 1.0 / (1.0 + x * x);
}

// Harmonics of the voice weighted by the vowel's formant envelope; being additive the source is
// band-limited at any pitch and the vowel can glide smoothly.
Buffer Voice(const VoiceParameters& voice)
{
    Buffer out(Samples(voice.points.back().time), 0.0);
    Random random(voice.seed);
    Biquad breath1(Biquad::Kind::Bandpass, 600.0, 3.0);
    Biquad breath2(Biquad::Kind::Bandpass, 1200.0, 4.0);
    Biquad breath3(Biquad::Kind::Bandpass, 2500.0, 5.0);
    Biquad lips(Biquad::Kind::Highpass, 2800.0, 0.7);
    double phase = 0.0; // in periods, kept in [0, 2) for the half-pitch growl
    double drift = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const VoicePoint p = VoiceAt(voice.points, t);
        const Vowel v{
            p.vowel.f1 * voice.formantShift, p.vowel.f2 * voice.formantShift, p.vowel.f3 * voice.formantShift};

        // A slow random drift keeps the pitch from sounding like a test tone.
        drift = 0.998 * drift + 0.002 * random.Signed();
        const double f0 = p.pitch * (1.0 + voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoHz * t) + 0.15 * drift);
        phase += f0 / kSampleRate;
        if (phase >= 2.0) {
            phase -= 2.0;
        }

        double voiced = 0.0;
        if (p.voiced > 0.0) {
            for (int k = 1; k * f0 < 5500.0; ++k) {
                const double hz = k * f0;
                const double envelope = Resonance(hz, v.f1, 110.0) + 0.7 * Resonance(hz, v.f2, 140.0)
                    + 0.3 * Resonance(hz, v.f3, 200.0) + 0.02;
                voiced += envelope / k * std::sin(kTwoPi * k * phase);
            }
            voiced *= 1.0 + voice.growl * std::sin(std::numbers::pi * phase);
        }

        breath1.Set(v.f1, v.f1 / 160.0);
        breath2.Set(v.f2, v.f2 / 200.0);
        breath3.Set(v.f3, v.f3 / 300.0);
        const double noise = random.Signed();
        const double aspiration = breath1.Process(noise) + 0.7 * breath2.Process(noise) + 0.4 * breath3.Process(noise);
        const double frication = lips.Process(random.Signed());

        out[i] = p.voiced * voiced + 4.0 * p.breath * aspiration + 1.2 * p.hiss * frication;
    }
    Fade(out, 0.003, 0.02);
    return out;
}

Buffer Cry(const VoiceParameters& voice)
{
    Buffer out = Voice(voice);
    Normalise(out, kEffectPeakDb);
    return out;
}

// "hup!": a breathy onset, a short rising vowel, a clipped lip closure and its small release.
Buffer PushHup()
{
    return Cry({.points
        = {{0.000, 205.0, kUh, 0.0, 0.45, 0.0}, {0.035, 210.0, kUh, 0.15, 0.55, 0.0},
            {0.060, 235.0, kUh, 1.0, 0.12, 0.0}, {0.150, 300.0, kUh, 0.9, 0.04, 0.0},
            {0.168, 305.0, kUh, 0.0, 0.0, 0.0}, {0.190, 305.0, kUh, 0.0, 0.0, 0.0}, {0.198, 305.0, kUh, 0.0, 0.30, 0.0},
            {0.225, 305.0, kUh, 0.0, 0.0, 0.0}, {0.240, 305.0, kUh, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.0,
        .seed = 101});
}

// "hyah!": breath, an "ee" glide opening into a bright "ah" that jumps up and falls back.
Buffer PushHyah()
{
    return Cry({.points = {{0.000, 230.0, kEe, 0.0, 0.45, 0.0}, {0.040, 240.0, kEe, 0.3, 0.45, 0.0},
                    {0.080, 270.0, kEe, 1.0, 0.10, 0.0}, {0.140, 345.0, kAh, 1.0, 0.03, 0.0},
                    {0.280, 320.0, kAh, 0.8, 0.03, 0.0}, {0.360, 270.0, kAh, 0.0, 0.08, 0.0},
                    {0.380, 260.0, kAh, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.012,
        .seed = 102});
}

// "whoa!": rounded lips opening through "oh" to "ah", rising and then sliding down.
Buffer PushWhoa()
{
    return Cry({.points = {{0.000, 255.0, kW, 0.0, 0.20, 0.0}, {0.040, 265.0, kW, 0.7, 0.10, 0.0},
                    {0.120, 330.0, kOh, 1.0, 0.02, 0.0}, {0.260, 370.0, kAh, 1.0, 0.02, 0.0},
                    {0.420, 260.0, kAh, 0.6, 0.04, 0.0}, {0.500, 225.0, kAh, 0.0, 0.0, 0.0}},
        .vibratoHz = 6.0,
        .vibratoDepth = 0.02,
        .seed = 103});
}

// "oof": low, round and falling, finished by air pushed through the lips.
Buffer ColOof()
{
    return Cry({.points = {{0.000, 200.0, kOo, 0.0, 0.10, 0.0}, {0.020, 195.0, kOo, 1.0, 0.05, 0.0},
                    {0.160, 160.0, kOo, 0.8, 0.05, 0.0}, {0.200, 150.0, kOo, 0.0, 0.05, 0.15},
                    {0.230, 150.0, kOo, 0.0, 0.0, 0.45}, {0.270, 150.0, kOo, 0.0, 0.0, 0.2},
                    {0.300, 150.0, kOo, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.0,
        .seed = 104});
}

// "ow": a yelped "ah" closing to "oo", higher than the other impact cries.
Buffer ColOw()
{
    return Cry({.points = {{0.000, 330.0, kAh, 0.0, 0.1, 0.0}, {0.020, 360.0, kAh, 1.0, 0.03, 0.0},
                    {0.100, 400.0, kAh, 1.0, 0.02, 0.0}, {0.220, 330.0, kOo, 0.9, 0.02, 0.0},
                    {0.340, 270.0, kOo, 0.3, 0.02, 0.0}, {0.380, 260.0, kOo, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.01,
        .seed = 105});
}

// "ugh": a low grunt with a rough, half-pitch growl and a breathy tail.
Buffer ColUgh()
{
    return Cry({.points = {{0.000, 150.0, kUh, 0.0, 0.15, 0.0}, {0.030, 150.0, kUh, 1.0, 0.05, 0.0},
                    {0.300, 120.0, kUh, 0.8, 0.05, 0.0}, {0.380, 115.0, kUh, 0.2, 0.30, 0.0},
                    {0.450, 110.0, kUh, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.0,
        .growl = 0.5,
        .formantShift = 1.05,
        .seed = 106});
}

// "oh!": short and surprised, a single falling "oh".
Buffer ColOh()
{
    return Cry({.points = {{0.000, 360.0, kOh, 0.0, 0.30, 0.0}, {0.015, 390.0, kOh, 1.0, 0.10, 0.0},
                    {0.120, 340.0, kOh, 0.9, 0.02, 0.0}, {0.200, 290.0, kOh, 0.0, 0.02, 0.0},
                    {0.220, 285.0, kOh, 0.0, 0.0, 0.0}},
        .vibratoDepth = 0.0,
        .seed = 107});
}

// "aah": the longest cry, a high wail with a wide vibrato.
Buffer ColAah()
{
    return Cry({.points = {{0.000, 420.0, kAh, 0.0, 0.30, 0.0}, {0.040, 450.0, kAh, 1.0, 0.05, 0.0},
                    {0.300, 460.0, kAh, 0.9, 0.03, 0.0}, {0.500, 380.0, kAh, 0.6, 0.03, 0.0},
                    {0.600, 330.0, kAh, 0.0, 0.0, 0.0}},
        .vibratoHz = 5.5,
        .vibratoDepth = 0.03,
        .formantShift = 1.18,
        .seed = 108});
}

// --- Effects -------------------------------------------------------------------------------

// A soft wooden "tock": a short pitched knock with a fast-dying overtone.
Buffer ButtonClick()
{
    Buffer out(Samples(0.09), 0.0);
    Random random(201);
    Biquad tap(Biquad::Kind::Lowpass, 3000.0, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        phase += 820.0 * (1.0 + 0.25 * std::exp(-t / 0.004)) / kSampleRate;
        out[i] = Strike(t, 0.0008, 0.018) * std::sin(kTwoPi * phase)
            + 0.25 * Strike(t, 0.0008, 0.007) * std::sin(kTwoPi * 2.7 * phase)
            + 0.2 * Strike(t, 0.0005, 0.002) * tap.Process(random.Signed());
    }
    Fade(out, 0.001, 0.02);
    Normalise(out, kEffectPeakDb);
    return out;
}

// One thud of a body on the ground: the pitches of its layers and how fast it dies away.
struct ThudParameters {
    double boomHz; ///< low body of the thud
    double noiseHz; ///< cut-off of the soft noise layer
    double knockHz; ///< resonance of the wood
    double decay; ///< seconds, of the boom
    std::uint64_t seed;
};

Buffer Thud(const ThudParameters& thud)
{
    Buffer out(Samples(0.35), 0.0);
    Random random(thud.seed);
    Biquad noise(Biquad::Kind::Lowpass, thud.noiseHz, 0.7);
    Biquad knock(Biquad::Kind::Bandpass, thud.knockHz, 4.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        phase += thud.boomHz * (1.0 + 0.6 * std::exp(-t / 0.02)) / kSampleRate;
        const double white = random.Signed();
        out[i] = 0.9 * Strike(t, 0.003, thud.decay) * std::sin(kTwoPi * phase)
            + 1.4 * Strike(t, 0.002, 0.03) * noise.Process(white) + 2.5 * Strike(t, 0.002, 0.05) * knock.Process(white);
    }
    Fade(out, 0.002, 0.08);
    Saturate(out, 1.5);
    // The saturation's new overtones would make a thud crackle; a thud should stay dull.
    Biquad dull(Biquad::Kind::Lowpass, 1500.0, 0.7);
    for (double& sample : out) {
        sample = dull.Process(sample);
    }
    Normalise(out, kEffectPeakDb);
    return out;
}

// Rising arpeggio into a ringing major chord, with a soft echo for space.
Buffer WinJingle()
{
    Random random(301);
    Buffer out(Samples(2.0), 0.0);
    const int arpeggio[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        Mix(out, Marimba(MidiToHz(arpeggio[i]), random), Samples(0.11 * i), 0.8);
    }
    const double chordTime = 0.48;
    for (int note : {72, 76, 79, 84}) {
        Mix(out, Marimba(MidiToHz(note), random), Samples(chordTime), 0.5);
        Mix(out, Bell(MidiToHz(note), 0.35), Samples(chordTime), 0.18);
    }
    Mix(out, Bell(MidiToHz(96), 0.25), Samples(chordTime), 0.25); // C7 sparkle
    Mix(out, Bell(MidiToHz(91), 0.25), Samples(chordTime + 0.12), 0.2); // G6
    Mix(out, Bell(MidiToHz(100), 0.2), Samples(chordTime + 0.24), 0.15); // E7
    Mix(out, Bass(MidiToHz(48), 0.9), Samples(chordTime), 0.35); // C3 under the chord
    Echo(out, 0.17, 0.25, 0.0);
    out.resize(Samples(2.0));
    Fade(out, 0.002, 0.5);
    Normalise(out, kEffectPeakDb);
    return out;
}

// Noise burst through a closing filter over a falling low boom, with a few crackles in the tail.
Buffer Blast()
{
    Buffer out(Samples(1.3), 0.0);
    Random random(401);
    Biquad burst(Biquad::Kind::Lowpass, 4000.0, 0.7);
    Biquad crackle(Biquad::Kind::Bandpass, 1500.0, 1.5);
    double phase = 0.0;
    double spark = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        burst.Set(300.0 + 3500.0 * std::exp(-t / 0.08), 0.7);
        phase += (45.0 + 70.0 * std::exp(-t / 0.06)) / kSampleRate;
        spark *= 0.985;
        if (random.Uniform() < 0.004 * std::exp(-t / 0.4)) {
            spark = random.Signed();
        }
        out[i] = 1.2 * Strike(t, 0.003, 0.3) * burst.Process(random.Signed())
            + 0.9 * Strike(t, 0.004, 0.4) * std::sin(kTwoPi * phase) + 0.6 * crackle.Process(spark * random.Uniform());
    }
    Fade(out, 0.002, 0.3);
    Saturate(out, 2.0);
    Normalise(out, kEffectPeakDb);
    return out;
}

// Metal on metal: inharmonic partials and bright noise chopped by the passing teeth, plus sparks.
Buffer SawGrind()
{
    Buffer out(Samples(0.55), 0.0);
    Random random(501);
    const double partials[] = {1330.0, 2150.0, 2890.0, 3770.0, 4610.0};
    double offsets[5];
    for (double& offset : offsets) {
        offset = random.Uniform();
    }
    Biquad scrape(Biquad::Kind::Bandpass, 4000.0, 1.5);
    Biquad sparks(Biquad::Kind::Highpass, 5000.0, 0.7);
    double spark = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const double teeth = std::pow(std::abs(std::sin(std::numbers::pi * 38.0 * t)), 3.0);
        double ring = 0.0;
        for (int k = 0; k < 5; ++k) {
            ring += std::sin(kTwoPi * (partials[k] * t + offsets[k])) / (k + 1.5);
        }
        spark *= 0.9;
        if (random.Uniform() < 0.002) {
            spark = random.Signed();
        }
        out[i] = (0.35 + 0.65 * teeth) * (0.5 * ring + 1.5 * scrape.Process(random.Signed()))
            + 0.8 * sparks.Process(spark);
    }
    Fade(out, 0.01, 0.15);
    Normalise(out, kEffectPeakDb);
    return out;
}

// Springy "boing": a rising tone with a wobble that dies away.
Buffer Bump()
{
    Buffer out(Samples(0.5), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const double hz
            = 180.0 + 140.0 * (1.0 - std::exp(-t / 0.06)) + 40.0 * std::exp(-t / 0.25) * std::sin(kTwoPi * 16.0 * t);
        phase += hz / kSampleRate;
        const double tone
            = std::sin(kTwoPi * phase) + 0.3 * std::sin(2.0 * kTwoPi * phase) + 0.12 * std::sin(3.0 * kTwoPi * phase);
        out[i] = Strike(t, 0.003, 0.16) * tone + 0.5 * Strike(t, 0.002, 0.02) * std::sin(kTwoPi * 90.0 * t);
    }
    Fade(out, 0.002, 0.08);
    Normalise(out, kEffectPeakDb);
    return out;
}

// Whoosh: band-passed noise whose centre sweeps up and back as it swells past, over a rumble.
Buffer RocketWhoosh()
{
    const double seconds = 0.8;
    Buffer out(Samples(seconds), 0.0);
    Random random(601);
    Biquad air(Biquad::Kind::Bandpass, 400.0, 2.5);
    Biquad edge(Biquad::Kind::Bandpass, 800.0, 2.5);
    Biquad rumble(Biquad::Kind::Lowpass, 150.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const double sweep = std::sin(std::numbers::pi * t / seconds);
        const double centre = 400.0 + 2600.0 * sweep * sweep;
        air.Set(centre, 2.5);
        edge.Set(2.0 * centre, 2.5);
        const double swell = std::pow(std::sin(std::numbers::pi * std::min(t / 0.3, 1.0) * 0.5), 2.0)
            * std::exp(-std::max(t - 0.3, 0.0) / 0.2);
        const double white = random.Signed();
        out[i] = swell * (2.0 * air.Process(white) + 0.8 * edge.Process(white) + 1.2 * rumble.Process(random.Signed()));
    }
    Fade(out, 0.005, 0.1);
    Normalise(out, kEffectPeakDb);
    return out;
}

// Crossbow twang: a plucked string (Karplus-Strong) with a falling pitch bend and a wooden clack.
Buffer CrossbowTwang()
{
    Buffer out(Samples(0.45), 0.0);
    Random random(701);
    const std::size_t period = 170; // about 130 Hz
    Buffer string(period);
    Biquad pluck(Biquad::Kind::Lowpass, 4000.0, 0.7);
    for (double& sample : string) {
        sample = pluck.Process(random.Signed());
    }
    std::size_t cursor = 0;
    Biquad clack(Biquad::Kind::Bandpass, 2200.0, 2.0);
    double bendPhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = TimeOf(i);
        const std::size_t next = (cursor + 1) % period;
        const double value = string[cursor];
        string[cursor] = 0.996 * 0.5 * (string[cursor] + string[next]);
        cursor = next;
        bendPhase += (190.0 + 90.0 * std::exp(-t / 0.03)) / kSampleRate;
        out[i] = 0.8 * value + 0.5 * Strike(t, 0.001, 0.06) * std::sin(kTwoPi * bendPhase)
            + 1.5 * Strike(t, 0.0005, 0.006) * clack.Process(random.Signed());
    }
    Fade(out, 0.001, 0.12);
    Saturate(out, 1.5);
    Normalise(out, kEffectPeakDb);
    return out;
}

// A tiny two-note coin tick.
Buffer CoinTick()
{
    Buffer out(Samples(0.16), 0.0);
    Mix(out, Struck(MidiToHz(95), 0.16, 0.0008, {{1.0, 1.0, 0.025}, {2.76, 0.2, 0.01}}), 0, 0.8);
    Mix(out, Struck(MidiToHz(100), 0.11, 0.0008, {{1.0, 1.0, 0.04}, {2.76, 0.2, 0.012}}), Samples(0.045), 1.0);
    out.resize(Samples(0.16));
    Fade(out, 0.001, 0.03);
    Normalise(out, kEffectPeakDb);
    return out;
}

// A quick rising run of bells with a shimmer of random high pings.
Buffer UnlockSparkle()
{
    Buffer out(Samples(0.8), 0.0);
    const int run[] = {84, 88, 91, 96, 100, 103}; // C6 E6 G6 C7 E7 G7
    for (int i = 0; i < 6; ++i) {
        Mix(out, Bell(MidiToHz(run[i]), 0.12), Samples(0.045 * i), 1.0 - 0.08 * i);
    }
    Random random(801);
    for (int i = 0; i < 8; ++i) {
        const double at = 0.12 + 0.05 * i + 0.02 * random.Uniform();
        const double hz = 3000.0 + 2500.0 * random.Uniform();
        Mix(out, Struck(hz, 0.08, 0.001, {{1.0, 1.0, 0.02}}), Samples(at), 0.2);
    }
    Echo(out, 0.09, 0.3, 0.0);
    out.resize(Samples(0.8));
    Fade(out, 0.002, 0.2);
    Normalise(out, kEffectPeakDb);
    return out;
}

// --- Background loop -----------------------------------------------------------------------

struct Note {
    int step; ///< 16th-note position in the bar
    int length; ///< in 16th notes
    int midi;
};

struct Bar {
    int root; ///< MIDI note of the bass
    int chord[3]; ///< MIDI notes of the off-beat stabs
    std::vector<Note> melody;
};

// Sixteen bars, I-vi-IV-V twice, a calmer IV-V-iii-vi, then IV-V-I-V to lead back to the top.
std::vector<Bar> Song()
{
    const int c[3] = {60, 64, 67};
    const int am[3] = {57, 60, 64};
    const int f[3] = {57, 60, 65};
    const int g[3] = {55, 59, 62};
    const int em[3] = {55, 59, 64};
    auto bar = [](int root, const int(&chord)[3], std::vector<Note> melody) {
        return Bar{root, {chord[0], chord[1], chord[2]}, std::move(melody)};
    };
    return {
        bar(48, c, {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 83}, {10, 2, 79}, {12, 4, 76}}),
        bar(45, am, {{0, 2, 72}, {2, 2, 76}, {4, 6, 81}, {10, 2, 79}, {12, 2, 76}, {14, 2, 74}}),
        bar(41, f, {{0, 2, 72}, {2, 2, 77}, {4, 4, 81}, {8, 4, 84}, {12, 2, 81}, {14, 2, 77}}),
        bar(43, g, {{0, 6, 79}, {6, 2, 74}, {8, 2, 71}, {10, 2, 74}, {12, 4, 79}}),
        bar(48, c, {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 86}, {10, 2, 84}, {12, 4, 79}}),
        bar(45, am, {{0, 4, 81}, {4, 2, 79}, {6, 2, 76}, {8, 4, 72}, {12, 4, 76}}),
        bar(41, f, {{0, 2, 77}, {2, 2, 81}, {4, 2, 84}, {6, 2, 81}, {8, 4, 77}, {12, 4, 72}}),
        bar(43, g, {{0, 4, 74}, {4, 4, 79}, {8, 4, 83}, {12, 4, 86}}),
        bar(41, f, {{0, 6, 84}, {6, 2, 81}, {8, 8, 77}}),
        bar(43, g, {{0, 6, 83}, {6, 2, 79}, {8, 8, 74}}),
        bar(40, em, {{0, 4, 79}, {4, 4, 83}, {8, 4, 88}, {12, 4, 86}}),
        bar(45, am, {{0, 6, 84}, {6, 2, 83}, {8, 8, 81}}),
        bar(41, f, {{0, 2, 81}, {2, 2, 84}, {4, 2, 81}, {6, 2, 77}, {8, 4, 72}, {12, 4, 77}}),
        bar(43, g, {{0, 2, 79}, {2, 2, 83}, {4, 4, 86}, {8, 2, 83}, {10, 2, 79}, {12, 4, 74}}),
        bar(48, c, {{0, 2, 76}, {2, 2, 79}, {4, 2, 84}, {6, 2, 88}, {8, 4, 84}, {12, 4, 79}}),
        bar(43, g, {{0, 4, 83}, {4, 4, 79}, {8, 2, 74}, {10, 2, 79}, {12, 2, 71}, {14, 2, 74}}),
    };
}

// The loop is rendered on a circle: each sound's tail past the end wraps to the start, so the
// last sample flows into the first exactly as one bar flows into the next.
Buffer BackgroundLoop()
{
    // 2700 samples per 16th note is 122.5 beats a minute; whole samples per step keep every
    // bar, and so the loop, an exact length.
    constexpr std::size_t kStep = 2700;
    constexpr std::size_t kStepsPerBar = 16;
    const std::vector<Bar> song = Song();
    Buffer loop(kStep * kStepsPerBar * song.size(), 0.0);
    const double stepSeconds = static_cast<double>(kStep) / kSampleRate;
    Random random(901);

    const Buffer kick = Kick();
    for (std::size_t b = 0; b < song.size(); ++b) {
        const Bar& bar = song[b];
        const std::size_t barStart = b * kStep * kStepsPerBar;
        auto at = [&](int step) { return barStart + static_cast<std::size_t>(step) * kStep; };

        for (const Note& note : bar.melody) {
            const Buffer tone = Marimba(MidiToHz(note.midi), random);
            MixLooped(loop, tone, at(note.step), 0.5);
            // A quiet dotted-eighth echo widens the melody without a reverb tail to manage.
            MixLooped(loop, tone, at(note.step) + 3 * kStep, 0.12);
        }
        for (int step : {2, 6, 10, 14}) {
            for (int midi : bar.chord) {
                MixLooped(loop, Pulse(MidiToHz(midi + 12), 0.7 * stepSeconds, 0.25, 3500.0), at(step), 0.035);
            }
        }
        const double root = MidiToHz(bar.root);
        const double fifth = MidiToHz(bar.root + 7);
        MixLooped(loop, Bass(root, 2.6 * stepSeconds), at(0), 0.4);
        MixLooped(loop, Bass(root, 1.6 * stepSeconds), at(6), 0.35);
        MixLooped(loop, Bass(fifth, 2.6 * stepSeconds), at(8), 0.35);
        MixLooped(loop, Bass(root, 1.6 * stepSeconds), at(12), 0.3);
        MixLooped(loop, Bass(root * 2.0, 1.6 * stepSeconds), at(14), 0.25);

        MixLooped(loop, kick, at(0), 0.55);
        MixLooped(loop, kick, at(8), 0.5);
        if (b % 2 == 1) {
            MixLooped(loop, kick, at(10), 0.3);
        }
        MixLooped(loop, Snare(random), at(4), 0.22);
        MixLooped(loop, Snare(random), at(12), 0.22);
        if (b + 1 == song.size()) {
            MixLooped(loop, Snare(random), at(14), 0.1);
            MixLooped(loop, Snare(random), at(15), 0.14);
        }
        for (int step = 0; step < 16; step += 2) {
            MixLooped(loop, HiHat(random), at(step), step % 4 == 2 ? 0.10 : 0.05);
        }
    }
    Normalise(loop, kMusicPeakDb);
    return loop;
}

// --- Output --------------------------------------------------------------------------------

void PutU16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void PutU32(std::ofstream& out, std::uint32_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// 16-bit PCM mono; samples are clamped, so a mistake shows up as a high peak in the table, not
// as wrapped-around noise.
bool WriteWav(const std::filesystem::path& file, const Buffer& buffer)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    out.write("RIFF", 4);
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    for (double sample : buffer) {
        const long value = std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    out.close();
    return static_cast<bool>(out);
}

struct Clip {
    const char* file;
    Buffer (*make)();
};

} // namespace

int main(int argc, char** argv)
{
    const std::string_view argument = argc > 1 ? argv[1] : "";
    if (argc > 2 || argument == "-h" || argument == "--help") {
        std::printf("usage: gen_sounds [output-folder]   (default: assets/sounds)\n");
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path folder = argument.empty() ? "assets/sounds" : std::filesystem::path(argument);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "gen_sounds: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    const Clip clips[] = {
        {"btn.wav", ButtonClick},
        {"manPush1.wav", PushHup},
        {"manPush2.wav", PushHyah},
        {"manPush3.wav", PushWhoa},
        {"manCol1.wav", ColOof},
        {"manCol2.wav", ColOw},
        {"manCol3.wav", ColUgh},
        {"manCol4.wav", ColOh},
        // The clip names below are the ones the scene refers to, spelling included.
        {"malCol5.wav", ColAah},
        {"gound1.wav",
            [] {
                return Thud({75.0, 600.0, 220.0, 0.09, 1001});
            }},
        {"ground2.wav",
            [] {
                return Thud({60.0, 450.0, 170.0, 0.12, 1002});
            }},
        {"win.wav", WinJingle},
        {"bg.wav", BackgroundLoop},
        {"blast.wav", Blast},
        {"saw.wav", SawGrind},
        {"bump.wav", Bump},
        {"rocket.wav", RocketWhoosh},
        {"crossbow.wav", CrossbowTwang},
        {"coin.wav", CoinTick},
        {"unlock.wav", UnlockSparkle},
    };

    std::printf("%-14s %9s %10s %10s %9s\n", "file", "seconds", "peak dBFS", "RMS dBFS", "bytes");
    int failures = 0;
    for (const Clip& clip : clips) {
        const Buffer buffer = clip.make();
        const std::filesystem::path file = folder / clip.file;
        if (!WriteWav(file, buffer)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%-14s %9.3f %10.2f %10.2f %9zu\n", clip.file, static_cast<double>(buffer.size()) / kSampleRate,
            GainToDb(Peak(buffer)), GainToDb(Rms(buffer)), 44 + buffer.size() * 2);
    }
    return failures == 0 ? 0 : 1;
}
