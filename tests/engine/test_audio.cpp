/*
 * Checks reading and writing of WAV files, the library that holds the clips, and the sounds made
 * by the synthesiser. The file tests build their input byte by byte with the helpers at the top,
 * from samples to chunks to a whole RIFF file, so that broken and unusual files can be made as
 * easily as good ones. They write into a folder that the fixture makes for each test and removes
 * afterwards. The generated sounds are made once, in memory, and measured against a table of
 * expected lengths, with separate checks for loops and one-shots.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/Wav.h"
#include "tools/sfxgen/Synth.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Adds the characters alone, with no length or closing zero, as the four-letter tags of a RIFF
// file need.
void append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}
// Low byte first, as WAV stores its numbers: 22050 is 0x5622 and becomes 22 56. Anything above 16
// bits is cut off.
void appendU16(Bytes& bytes, unsigned value) {
    bytes.push_back(std::uint8_t(value & 0xff));
    bytes.push_back(std::uint8_t(value >> 8 & 0xff));
}
void appendU32(Bytes& bytes, std::uint32_t value) {
    appendU16(bytes, value & 0xffff);
    appendU16(bytes, value >> 16);
}

// The size field holds the body's own length, while an odd body is followed by a zero byte that
// the size leaves out: 5 bytes of body are marked as 5 and take up 6.
void appendChunk(Bytes& bytes, const std::string& tag, const Bytes& body) {
    append(bytes, tag);
    appendU32(bytes, std::uint32_t(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2) bytes.push_back(0);
}

// The two derived fields are bytes per second and bytes per frame: 22050 Hz, 2 channels and 16
// bits give 88200 and 4. The body is always 16 bytes long, which the cut-off cases further down
// count on.
Bytes formatChunk(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes body;
    appendU16(body, tag);
    appendU16(body, channels);
    appendU32(body, rate);
    appendU32(body, rate * channels * bits / 8);
    appendU16(body, channels * bits / 8);
    appendU16(body, bits);
    return body;
}

// The extra 4 is for the WAVE tag; the RIFF tag and the size field itself are not counted.
Bytes riff(const Bytes& chunks) {
    Bytes bytes;
    append(bytes, "RIFF");
    appendU32(bytes, std::uint32_t(chunks.size() + 4));
    append(bytes, "WAVE");
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

// The rate is fixed at 22050, which the length checks below rely on. The data goes in as given,
// even if it is no whole number of frames or does not suit the format, so the tests can make odd
// files with it.
Bytes wav(unsigned tag, unsigned channels, unsigned bits, const Bytes& data) {
    Bytes chunks;
    appendChunk(chunks, "fmt ", formatChunk(tag, channels, 22050, bits));
    appendChunk(chunks, "data", data);
    return riff(chunks);
}

// Goes through the signed and then the unsigned 16-bit type to keep the two's complement bits: -1
// becomes 0xffff, not a wide unsigned number.
Bytes pcm16(std::initializer_list<int> samples) {
    Bytes bytes;
    for (int sample : samples) appendU16(bytes, unsigned(std::uint16_t(std::int16_t(sample))));
    return bytes;
}

// Gives each test an empty folder of its own, so no test sees the files of another.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Named per process too: other builds may run these tests at the same time.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() /
               ("devriye_audio_" + std::to_string(::getpid()) + "_" + test);
        // A run that was killed may have left a folder of the same name, as process ids come round
        // again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, closed at the end of the statement, so the whole file is
        // written by the time the caller loads it. Binary mode keeps line-end bytes among the
        // samples from being changed.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    fs::path dir_;
};

// The samples include both ends of the 16-bit range. The name is not kept in the file: the loaded
// clip is called "round" after its path, whatever the saved clip was called.
TEST_F(AudioFiles, SavedClipLoadsBackUnchanged) {
    eng::SoundClip clip;
    clip.name = "ignored";
    clip.sampleRate = 22050;
    clip.samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    const std::string path = (dir_ / "round.wav").string();
    ASSERT_TRUE(eng::saveWav(path, clip));

    std::string error;
    const auto loaded = eng::loadWav(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->name, "round");
    EXPECT_EQ(loaded->sampleRate, 22050);
    EXPECT_EQ(loaded->samples, clip.samples);
}

// Two separate causes: a folder that does not exist, which saving must not create, and a sample
// rate of 0, refused even where the folder can be written to.
TEST_F(AudioFiles, SaveFailsWhereItCannotWrite) {
    eng::SoundClip clip;
    clip.samples = {1, 2, 3};
    EXPECT_FALSE(eng::saveWav((dir_ / "missing" / "x.wav").string(), clip));
    clip.sampleRate = 0;
    EXPECT_FALSE(eng::saveWav((dir_ / "x.wav").string(), clip));
}

TEST_F(AudioFiles, DecodesPcmToMono) {
    struct Case {
        const char* what;
        unsigned channels, bits;
        Bytes data;
        std::vector<std::int16_t> expected;
    };
    // Three frames of left and right: 1000 and 3000 average to 2000. The pair of -32768 only comes
    // out right if the sum is held in more than 16 bits.
    const Bytes stereo16 = pcm16({1000, 3000, -32768, -32768, 32767, -32767});
    // An 8-bit sample becomes (value - 128) * 256, so 255 gives 32512 and not 32767. In stereo,
    // 255 and 1 cancel out to 0, while 128 and 192 average 0 and 16384 to 8192. In the last case
    // 100 and 300 make one frame and the lone 5 is dropped.
    const Case cases[] = {
        {"8-bit mono is unsigned around 128", 1, 8, {0, 128, 255}, {-32768, 0, 32512}},
        {"16-bit stereo averages", 2, 16, stereo16, {2000, -32768, 0}},
        {"8-bit stereo averages", 2, 8, {255, 1, 128, 192}, {0, 8192}},
        {"a trailing partial frame is dropped", 2, 16, pcm16({100, 300, 5}), {200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto clip =
            eng::loadWav(write("case.wav", wav(1, c.channels, c.bits, c.data)), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->samples, c.expected);

        // Headless: the same clip, as long, without its samples.
        const auto lengthOnly = eng::loadWav((dir_ / "case.wav").string(), &error, eng::SoundData::LengthOnly);
        ASSERT_TRUE(lengthOnly) << error;
        EXPECT_EQ(lengthOnly->name, "case");
        EXPECT_TRUE(lengthOnly->samples.empty());
        EXPECT_FLOAT_EQ(lengthOnly->length(), clip->length());
    }
}

// The odd LIST chunk comes first on purpose: a reader that forgot its padding byte would look for
// the next tag one byte too early and never find the format. The fact chunk then tests skipping
// between format and data.
TEST_F(AudioFiles, SkipsChunksItDoesNotKnow) {
    Bytes chunks;
    appendChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size: padded
    appendChunk(chunks, "fmt ", formatChunk(1, 1, 8000, 16));
    appendChunk(chunks, "fact", {1, 0, 0, 0});
    appendChunk(chunks, "data", pcm16({7, -7}));
    std::string error;
    const auto clip = eng::loadWav(write("tagged.wav", riff(chunks)), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->samples, (std::vector<std::int16_t>{7, -7}));
}

TEST_F(AudioFiles, RejectsWhatItCannotPlayAndSaysWhy) {
    // 44 bytes of headers and 8 of samples. Without the last 3 bytes, the data chunk promises 8
    // bytes and holds 5; cut to 30 bytes, the file ends 10 bytes into the 16 of the format.
    const Bytes good = wav(1, 1, 16, pcm16({1, 2, 3, 4}));
    Bytes dataFirst;
    appendChunk(dataFirst, "data", pcm16({1}));
    appendChunk(dataFirst, "fmt ", formatChunk(1, 1, 22050, 16));
    Bytes noData;
    appendChunk(noData, "fmt ", formatChunk(1, 1, 22050, 16));
    Bytes shortFormat;
    appendChunk(shortFormat, "fmt ", {1, 0, 1, 0});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The text is 12 bytes, as long as a RIFF header, so it must be refused for its content and
    // not its length. Each unsupported format carries one whole frame, so the reason can only be
    // the format.
    const Case cases[] = {
        {"an empty file", {}, "not a RIFF WAVE"},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '!'}, "not a RIFF WAVE"},
        {"cut inside the samples", Bytes(good.begin(), good.end() - 3), "truncated"},
        {"cut inside the format", Bytes(good.begin(), good.begin() + 30), "truncated"},
        {"float samples", wav(3, 1, 32, {0, 0, 0, 0}), "not plain PCM"},
        {"24-bit samples", wav(1, 1, 24, {0, 0, 0}), "24-bit"},
        {"six channels", wav(1, 6, 16, Bytes(12, 0)), "6 channels"},
        {"no samples", wav(1, 1, 16, {}), "no samples"},
        {"data before format", riff(dataFirst), "before its format"},
        {"no data", riff(noData), "no data chunk"},
        {"a short format chunk", riff(shortFormat), "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("bad.wav", c.bytes);
        std::string error;
        // The message must give both the reason and the path. The same file is then loaded without
        // an error string, which must be allowed, and for its length only, which must be no less
        // strict.
        EXPECT_FALSE(eng::loadWav(path, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_FALSE(eng::loadWav(path, nullptr));
        EXPECT_FALSE(eng::loadWav(path, nullptr, eng::SoundData::LengthOnly));
    }
}

TEST_F(AudioFiles, MissingFileIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(eng::loadWav((dir_ / "nowhere.wav").string(), &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// A bad WAV file costs one report and does not stop the others from loading, and the returned
// count covers good clips only. The text file is passed over without a report, as it is not a
// sound at all.
TEST_F(AudioFiles, LibrarySkipsBadFilesAndReportsEach) {
    write("good.wav", wav(1, 1, 16, pcm16({5, 6})));
    write("broken.wav", {'n', 'o', 'p', 'e'});
    write("notes.txt", {'h', 'i'});
    eng::SoundLibrary library;
    std::vector<std::string> reports;
    EXPECT_EQ(
        library.loadDirectory(dir_.string(), [&](const std::string& m) { reports.push_back(m); }),
        1u);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("broken.wav"), std::string::npos) << reports[0];
    EXPECT_EQ(library.names(), std::vector<std::string>{"good"});
    ASSERT_NE(library.find("good"), nullptr);
    EXPECT_EQ(library.find("good")->samples, (std::vector<std::int16_t>{5, 6}));
    EXPECT_EQ(library.find("broken"), nullptr);
    EXPECT_EQ(library.find("notes"), nullptr);
}

// Code that holds a clip pointer must be able to keep it over a reload: the library puts the new
// samples into the same object instead of making another.
TEST_F(AudioFiles, LibraryReloadKeepsClipPointersValid) {
    write("tone.wav", wav(1, 1, 16, pcm16({1})));
    eng::SoundLibrary library;
    library.loadDirectory(dir_.string(), {});
    const eng::SoundClip* tone = library.find("tone");
    write("tone.wav", wav(1, 1, 16, pcm16({2, 3})));
    library.loadDirectory(dir_.string(), {});
    EXPECT_EQ(library.find("tone"), tone);
    EXPECT_EQ(tone->samples, (std::vector<std::int16_t>{2, 3}));
}

// Loaded for a first play: known and measured at once, read when first played, and only then.
TEST_F(AudioFiles, LibraryReadsAClipLeftForItsFirstPlayWhenPlayed) {
    // Two stereo frames, averaging to 2 and 6. The length must be 2 frames, not 4 samples, before
    // any sample has been read.
    write("tone.wav", wav(1, 2, 16, pcm16({1, 3, 5, 7})));
    eng::SoundLibrary library;
    ASSERT_EQ(library.loadDirectory(dir_.string(), {}, eng::SoundData::OnFirstPlay), 1u);
    const eng::SoundClip* tone = library.find("tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_TRUE(tone->samples.empty());
    EXPECT_FLOAT_EQ(tone->length(), 2.f / 22050);

    const eng::SoundClip& played = library.playable(*tone);
    EXPECT_EQ(&played, tone);
    EXPECT_EQ(tone->samples, (std::vector<std::int16_t>{2, 6}));
    EXPECT_FLOAT_EQ(tone->length(), 2.f / 22050);
    // Changing the file after the first play would show up here if the clip were read a second
    // time.
    write("tone.wav", wav(1, 1, 16, pcm16({9})));
    EXPECT_EQ(library.playable(*tone).samples, (std::vector<std::int16_t>{2, 6}));

    // A clip that is not the library's own, or one loaded with its samples, is left as it is.
    eng::SoundClip stranger;
    // It shares its name with a library clip, so a lookup by name alone would wrongly fill it or
    // return the other one.
    stranger.name = "tone";
    EXPECT_EQ(&library.playable(stranger), &stranger);
    EXPECT_TRUE(stranger.samples.empty());
}

// A file that went away before its first play is said once; the clip stays silent and as long.
TEST_F(AudioFiles, LibraryReportsAClipThatCanNoLongerBeReadAtItsFirstPlay) {
    const std::string path = write("gone.wav", wav(1, 1, 16, pcm16({1, 2, 3})));
    eng::SoundLibrary library;
    std::vector<std::string> reports;
    // Loading has nothing to complain of, as the file is still there; it is removed only after it
    // has been measured.
    library.loadDirectory(dir_.string(), [&](const std::string& m) { reports.push_back(m); }, eng::SoundData::OnFirstPlay);
    EXPECT_TRUE(reports.empty());
    fs::remove(path);
    const eng::SoundClip& gone = *library.find("gone");
    EXPECT_TRUE(library.playable(gone).samples.empty());
    // The second try must be as silent as the first without adding another report, or a sound
    // played often would flood the log.
    EXPECT_TRUE(library.playable(gone).samples.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("gone.wav"), std::string::npos) << reports[0];
    EXPECT_FLOAT_EQ(gone.length(), 3.f / 22050);
}

// A missing folder gives a count of 0 and one report that names it, rather than an exception.
TEST_F(AudioFiles, LibraryReportsAMissingFolder) {
    eng::SoundLibrary library;
    std::vector<std::string> reports;
    EXPECT_EQ(library.loadDirectory((dir_ / "absent").string(),
                                    [&](const std::string& m) { reports.push_back(m); }),
              0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("absent"), std::string::npos) << reports[0];
    EXPECT_TRUE(library.names().empty());
}

// The generated sounds.

struct ExpectedSound {
    const char* name;
    bool loops;
    double minSeconds, maxSeconds;
};

// Most lengths are ranges, leaving room to rework a sound, but signal_tick has the same lower and
// upper limit and must last 0.8 seconds.
const ExpectedSound kSounds[] = {
    {"siren_wail", true, 2.0, 8.0}, {"siren_yelp", true, 1.0, 4.0},  {"buzzer", true, 0.5, 4.0},
    {"horn", false, 0.4, 0.6},      {"signal_tick", true, 0.8, 0.8}, {"click", false, 0.01, 0.15},
    {"cash", false, 0.5, 2.0},      {"whistle", false, 0.4, 1.5},    {"handcuffs", false, 0.3, 1.5},
    {"thunder", false, 3.5, 5.0},   {"rain", true, 3.0, 15.0},       {"city", true, 6.0, 20.0},
    {"engine", true, 0.5, 4.0},     {"music", true, 28.0, 32.0},     {"radio1", false, 2.0, 4.0},
    {"radio2", false, 2.0, 4.0},    {"radio3", false, 2.0, 4.0},     {"crash", false, 0.5, 2.5},
    {"beep", false, 0.1, 0.5},      {"finish", false, 1.0, 3.0},     {"radio_static", true, 3.0, 10.0},
};

// Synthesised on first use and then shared by the tests in this process. The list is never
// changed, so pointers into it stay good until the program ends.
const std::vector<eng::SoundClip>& generated() {
    static const std::vector<eng::SoundClip> clips = sfx::synthesiseAll();
    return clips;
}

// Returns null for a name the synthesiser did not make, so the tests check for that before they
// read the clip.
const eng::SoundClip* generatedClip(const std::string& name) {
    for (const auto& clip : generated())
        if (clip.name == name) return &clip;
    return nullptr;
}

// Widened to int before abs, since 32768, the size of the lowest sample, does not fit in 16 bits.
// An empty list gives 0.
int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Decibels relative to full scale: 32768 is 0 and 16384 about -6. A level of 0 gives minus
// infinity, so a silent clip fails the loudness checks.
double dbfs(double level) { return 20.0 * std::log10(level / 32768.0); }

TEST(Sfxgen, MakesEverySoundAudibleAndBelowFullScale) {
    for (const ExpectedSound& expected : kSounds) {
        SCOPED_TRACE(expected.name);
        const eng::SoundClip* clip = generatedClip(expected.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 44100);
        // The millisecond of slack allows for a length rounded to whole samples.
        EXPECT_GE(clip->length(), expected.minSeconds - 1e-3);
        EXPECT_LE(clip->length(), expected.maxSeconds + 1e-3);

        double energy = 0.0;
        // Summed as double, because a few loud squares would already overflow an int.
        for (std::int16_t s : clip->samples) energy += double(s) * s;
        const double rms = std::sqrt(energy / double(clip->samples.size()));
        EXPECT_GT(dbfs(rms), -40.0);
        // Together the two limits put each peak between about 20675 and 24570 of 32768, so the
        // sounds are levelled alike and keep some headroom. The -40 above asks for an average
        // level of about 328, which a single loud click in a silent clip would not reach.
        EXPECT_GT(dbfs(peakOf(clip->samples)), -4.0);
        EXPECT_LT(dbfs(peakOf(clip->samples)), -2.5);
    }
}

TEST(Sfxgen, LoopsJoinWithoutAJump) {
    // The step from the last sample to the first must look like any other step around it.
    constexpr std::size_t kAround = 256;
    for (const ExpectedSound& expected : kSounds) {
        if (!expected.loops) continue;
        SCOPED_TRACE(expected.name);
        const eng::SoundClip* clip = generatedClip(expected.name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples;
        // Keeps the stretch looked at after the start and the one before the end from overlapping.
        ASSERT_GT(s.size(), 2 * kAround);
        // The index wraps, so the step at the last sample is the one back to the first: the seam
        // itself. The loop below stops short of it on both sides.
        auto step = [&](std::size_t i) { return std::abs(int(s[(i + 1) % s.size()]) - int(s[i])); };
        int largestNearby = 0;
        for (std::size_t i = 0; i + 1 < kAround; ++i)
            largestNearby = std::max({largestNearby, step(i), step(s.size() - 2 - i)});
        const int seam = step(s.size() - 1);
        // The seam may be half as large again as the largest step nearby, or 1% of the peak if
        // that is more, which keeps a loop that is almost flat at its ends from failing over a
        // tiny step. With 100 nearby and a peak of 22000 the limit is 220.
        EXPECT_LE(seam, std::max(3 * largestNearby / 2, peakOf(s) / 100))
            << "seam " << seam << ", largest step nearby " << largestNearby;
    }
}

TEST(Sfxgen, OneShotsStartAndEndQuietly) {
    // A one-shot that starts or stops mid-wave clicks.
    for (const ExpectedSound& expected : kSounds) {
        if (expected.loops) continue;
        SCOPED_TRACE(expected.name);
        const eng::SoundClip* clip = generatedClip(expected.name);
        ASSERT_NE(clip, nullptr);
        // A twentieth of the clip's own peak: with a peak of 22000, the first and last samples may
        // be at most 1100 from zero.
        const int quiet = peakOf(clip->samples) / 20;
        EXPECT_LE(std::abs(int(clip->samples.front())), quiet);
        EXPECT_LE(std::abs(int(clip->samples.back())), quiet);
    }
}

}  // namespace
