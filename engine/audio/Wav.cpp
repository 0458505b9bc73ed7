/*
 * Reads PCM WAV files into mono 16-bit clips and writes such clips back. loadWav opens the file
 * and parse() walks its chunks: the format chunk must come before the data chunk, whose size gives
 * the clip's length. Only a load that wants samples reads the data itself. Problems travel up as
 * text, with an empty string meaning success.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace eng {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Least significant byte first, as WAV stores numbers: 44 AC 00 00 in hex reads as 0xAC44, or
// 44100. The caller makes sure four bytes exist from `at`.
std::uint32_t readU32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t readU16(const Bytes& bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

bool hasTag(const Bytes& bytes, std::size_t at, const char* tag) {
    return bytes[at] == tag[0] && bytes[at + 1] == tag[1] && bytes[at + 2] == tag[2] &&
           bytes[at + 3] == tag[3];
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// Empty on success, otherwise what is wrong with the fmt chunk.
std::string checkFormat(const Bytes& bytes, std::size_t at, std::uint32_t size, Format& format) {
    // The fields read below reach up to byte 15, so this check has to come first.
    if (size < 16) return "its format chunk is too short";
    const std::uint16_t tag = readU16(bytes, at);
    format.channels = readU16(bytes, at + 2);
    format.sampleRate = int(readU32(bytes, at + 4));
    format.bitsPerSample = readU16(bytes, at + 14);
    if (tag != 1) return "it is not plain PCM (format tag " + std::to_string(tag) + ")";
    if (format.channels != 1 && format.channels != 2)
        return "it has " + std::to_string(format.channels) + " channels; only mono and stereo load";
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return "it has " + std::to_string(format.bitsPerSample) +
               "-bit samples; only 8 and 16 bit load";
    // A stored rate too large for int turns negative in the conversion above and is refused here
    // along with zero.
    if (format.sampleRate <= 0) return "its sample rate is not positive";
    return {};
}

std::int16_t sampleAt(const Bytes& bytes, std::size_t at, int bitsPerSample) {
    // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    if (bitsPerSample == 8) return std::int16_t((int(bytes[at]) - 128) * 256);
    return std::int16_t(readU16(bytes, at));
}

// Averages the channels of each frame into one sample: 1000 on the left and -400 on the right give
// 300. The sum is an int, since two 16-bit samples can exceed 16 bits. Bytes that don't fill a
// frame are dropped, so 10 bytes of 16-bit stereo give 2 samples.
std::vector<std::int16_t> decodeMono(const Bytes& bytes, std::size_t at, std::uint32_t size,
                                     const Format& format) {
    const std::size_t bytesPerSample = std::size_t(format.bitsPerSample / 8);
    const std::size_t frameSize = bytesPerSample * std::size_t(format.channels);
    std::vector<std::int16_t> samples(size / frameSize);
    for (std::size_t frame = 0; frame < samples.size(); ++frame) {
        int sum = 0;
        for (int channel = 0; channel < format.channels; ++channel)
            sum += sampleAt(bytes, at + frame * frameSize + std::size_t(channel) * bytesPerSample,
                            format.bitsPerSample);
        samples[frame] = std::int16_t(sum / format.channels);
    }
    return samples;
}

// A file read a piece at a time: a clip loaded for its length never reads its samples.
class WavFile {
public:
    // Opened at its end, so the first position told is the file's size; a failed tellg gives -1
    // and counts as not open.
    explicit WavFile(const std::string& path) : in_(path, std::ios::binary | std::ios::ate) {
        const std::streamoff end = in_ ? std::streamoff(in_.tellg()) : -1;
        open_ = end >= 0;
        size_ = open_ ? std::size_t(end) : 0;
    }
    bool open() const { return open_; }
    std::size_t size() const { return size_; }
    // The `count` bytes from `at`, which the caller keeps within the file; empty if unreadable.
    Bytes read(std::size_t at, std::size_t count) {
        Bytes bytes(count);
        in_.seekg(std::streamoff(at));
        // A failed read leaves the stream in its failed state, so later reads come back empty as
        // well.
        if (!in_.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count))) bytes.clear();
        return bytes;
    }

private:
    std::ifstream in_;
    bool open_ = false;
    std::size_t size_ = 0;
};

// Empty on success, otherwise why the file is not a loadable WAV.
std::string parse(WavFile& file, SoundData data, SoundClip& clip) {
    // Asking for no more than the file holds lets a short file fail the size test below. The RIFF
    // size in bytes 4 to 7 is not consulted; the real file size bounds the walk.
    const Bytes header = file.read(0, std::min<std::size_t>(12, file.size()));
    if (header.size() < 12 || !hasTag(header, 0, "RIFF") || !hasTag(header, 8, "WAVE"))
        return "it is not a RIFF WAVE file";
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const Bytes chunk = file.read(at, 8);
        if (chunk.empty()) return "it cannot be read";
        const std::uint32_t size = readU32(chunk, 4);
        const std::size_t body = at + 8;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap, whereas
        // adding `size` to `body` could where std::size_t has 32 bits.
        if (size > file.size() - body) return "it is truncated";
        if (hasTag(chunk, 0, "fmt ")) {
            std::string problem = checkFormat(file.read(body, size), 0, size, format);
            if (!problem.empty()) return problem;
            haveFormat = true;
        } else if (hasTag(chunk, 0, "data")) {
            if (!haveFormat) return "its data comes before its format chunk";
            clip.sampleRate = format.sampleRate;
            // checkFormat has limited the divisor to between 1 and 4. For 16-bit stereo it is 4,
            // so 176400 bytes are 44100 samples, one second at 44100 Hz.
            const std::size_t count = size / (std::size_t(format.bitsPerSample / 8) * std::size_t(format.channels));
            if (count == 0) return "it has no samples";
            if (data != SoundData::Samples) {
                clip.samplesLeftOut = count;
                return {};
            }
            const Bytes samples = file.read(body, size);
            if (samples.size() != size) return "it cannot be read";
            clip.samples = decodeMono(samples, 0, size, format);
            return {};
        }
        // Unknown chunks are skipped here too. A body of 5 bytes at 44 puts the next chunk at 50,
        // not 49.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return haveFormat ? "it has no data chunk" : "it has no format chunk";
}

void putU16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {char(value & 0xff), char(value >> 8)};
    out.write(bytes, 2);
}

void putU32(std::ofstream& out, std::uint32_t value) {
    putU16(out, std::uint16_t(value & 0xffff));
    putU16(out, std::uint16_t(value >> 16));
}

}  // namespace

// `error` may be null and is written only on failure. The clip is named by its file stem, so
// "siren_wail.wav" becomes "siren_wail".
std::optional<SoundClip> loadWav(const std::string& path, std::string* error, SoundData data) {
    auto fail = [&](const std::string& why) -> std::optional<SoundClip> {
        if (error) *error = "cannot load sound " + path + ": " + why;
        return std::nullopt;
    };
    WavFile file(path);
    if (!file.open()) return fail("the file cannot be opened");
    SoundClip clip;
    clip.name = std::filesystem::path(path).stem().string();
    const std::string problem = parse(file, data, clip);
    if (!problem.empty()) return fail(problem);
    return clip;
}

bool saveWav(const std::string& path, const SoundClip& clip) {
    if (clip.sampleRate <= 0) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto dataSize = std::uint32_t(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk with its
    // header and 8 for the data header make 36.
    putU32(out, 36 + dataSize);
    out.write("WAVEfmt ", 8);
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, 1);  // mono
    putU32(out, std::uint32_t(clip.sampleRate));
    // Bytes per second, then bytes per frame and bits per sample: one channel of 16 bits takes 2
    // bytes.
    putU32(out, std::uint32_t(clip.sampleRate) * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.write("data", 4);
    putU32(out, dataSize);
    for (std::int16_t sample : clip.samples) putU16(out, std::uint16_t(sample));
    // Stream errors stick, so this one test also catches any write that failed earlier.
    return bool(out.flush());
}

}  // namespace eng
