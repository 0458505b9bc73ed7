// Frame dumps: what is written is read back whole, and a file that is not one, or is cut short
// or damaged, is refused with the reason rather than read past its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FrameDump.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// The sample holds one mesh and two frames, the first with a single pass and the second with none.
// Fields are given values of their own, so that one lost or swapped on the way through the file
// shows up in the comparison.
eng::FrameDump sample() {
    eng::FrameDump dump;
    dump.width = 1280;
    dump.height = 720;
    eng::MeshData& mesh = dump.meshes.emplace_back();
    mesh.vertices.resize(3);
    mesh.vertices[2].position = eng::Vec3(0, 1, 0);
    mesh.indices = {0, 1, 2};
    eng::DumpedPass pass;
    pass.target = eng::DumpTarget::ShadowMap;
    pass.viewport[2] = 1024;
    pass.viewport[3] = 1024;
    pass.viewProjection[3][0] = 5;
    pass.calls.push_back({0, {eng::Mat4(1), eng::Mat4(2)}});
    dump.frames.push_back({{pass}});
    // A frame without passes must survive as a frame of its own, not vanish or swallow what
    // follows.
    dump.frames.push_back({});
    return dump;
}

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before anyone reads it. Opening it also empties the file, so nothing of a longer earlier case
// remains.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(FrameDump, WhatIsWrittenIsReadBack) {
    const testkit::TempDir dir;
    const std::string path = dir.file("frame.bin");
    // Writing and reading both return the reason for a failure, and an empty string when all went
    // well.
    ASSERT_EQ(eng::writeFrameDump(path, sample()), "");
    eng::FrameDump read;
    ASSERT_EQ(eng::readFrameDump(path, read), "");
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 720);
    ASSERT_EQ(read.meshes.size(), 1u);
    EXPECT_EQ(read.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(read.meshes[0].vertices[2].position, eng::Vec3(0, 1, 0));
    ASSERT_EQ(read.frames.size(), 2u);
    ASSERT_EQ(read.frames[0].passes.size(), 1u);
    const eng::DumpedPass& pass = read.frames[0].passes[0];
    EXPECT_EQ(pass.target, eng::DumpTarget::ShadowMap);
    EXPECT_EQ(pass.viewport[2], 1024);
    EXPECT_EQ(pass.viewProjection[3][0], 5);
    ASSERT_EQ(pass.calls.size(), 1u);
    EXPECT_EQ(pass.calls[0].models, (std::vector<eng::Mat4>{eng::Mat4(1), eng::Mat4(2)}));
    EXPECT_TRUE(read.frames[1].passes.empty());
}

TEST(FrameDump, RefusesWhatIsNotAWholeDump) {
    const testkit::TempDir dir;
    const std::string good = dir.file("good.bin"), bad = dir.file("bad.bin");
    ASSERT_EQ(eng::writeFrameDump(good, sample()), "");
    const std::string bytes = bytesOf(good);
    // The first mesh's third index sits after the magic, the size, the mesh count, the vertices
    // and the index count.
    const std::size_t thirdIndex = 8 + 8 + 4 + 4 + 3 * sizeof(eng::Vertex) + 4 + 2 * 4;
    std::string outOfRange = bytes;
    // The index was 2 and is now past the three vertices, numbered 0 to 2. The file keeps its
    // length, so only a check of the index itself can find the damage.
    outOfRange[thirdIndex] = 7;
    // The first 40 bytes hold 24 bytes of magic, size and counts and just 16 of the vertices, so
    // the file ends inside the mesh it has announced.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "is not a frame dump"},
        {"another file", "PNG\r\n\x1a\n and more", "is not a frame dump"},
        {"cut in the meshes", bytes.substr(0, 40), "cut short or damaged"},
        {"cut in the last call", bytes.substr(0, bytes.size() - 10), "cut short or damaged"},
        {"an index past the vertices", outOfRange, "cut short or damaged"},
    };
    for (const auto& c : cases) {
        write(bad, c.bytes);
        // Each case reads into a dump of its own, so nothing left by one refused file can affect
        // the next.
        eng::FrameDump read;
        const std::string error = eng::readFrameDump(bad, read);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    eng::FrameDump read;
    EXPECT_NE(eng::readFrameDump(dir.file("missing.bin"), read).find("cannot read"), std::string::npos);
}

}  // namespace
