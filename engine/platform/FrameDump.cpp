/*
 * Saves a FrameDump as one flat binary stream and loads it back: the magic, the window size, the
 * meshes, then frames, passes and calls nested in each other, with a count before each list.
 * Writer and reader walk this nesting in the same order, so a change to one needs the same change
 * in the other. Values are stored as their bytes in memory, so a file suits only builds with the
 * same type layouts and byte order.
 */
#include "engine/platform/FrameDump.h"

#include <cstring>
#include <fstream>

namespace eng {
namespace {

constexpr char kMagic[8] = {'D', 'V', 'F', 'R', 'A', 'M', 'E', '1'};
// Far beyond any frame of the game, so a damaged count is refused before it is allocated.
constexpr std::uint32_t kMostOfAnything = 1u << 24;

class Writer {
public:
    explicit Writer(const std::string& path) : out_(path, std::ios::binary) {}
    template <class T>
    void put(const T& value) {
        out_.write(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // The element count, then the elements as raw bytes; an empty vector leaves just a zero count.
    // T must hold its data directly, since a pointer inside it would mean nothing when read back.
    template <class T>
    void putAll(const std::vector<T>& values) {
        put(std::uint32_t(values.size()));
        out_.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
    }
    bool good() const { return bool(out_); }

private:
    std::ofstream out_;
};

class Reader {
public:
    explicit Reader(const std::string& path) : in_(path, std::ios::binary) {}
    template <class T>
    bool get(T& value) {
        return bool(in_.read(reinterpret_cast<char*>(&value), sizeof(T)));
    }
    // Fails on a short read and on a count above the limit alike. The limit is in elements, not
    // bytes: 16777216 passes, 16777217 does not.
    bool count(std::uint32_t& n) { return get(n) && n <= kMostOfAnything; }
    template <class T>
    bool getAll(std::vector<T>& values) {
        std::uint32_t n = 0;
        if (!count(n)) return false;
        values.resize(n);
        return bool(in_.read(reinterpret_cast<char*>(values.data()), std::streamsize(n * sizeof(T))));
    }
    bool good() const { return bool(in_); }

private:
    std::ifstream in_;
};

}  // namespace

std::string writeFrameDump(const std::string& path, const FrameDump& dump) {
    Writer w(path);
    if (!w.good()) return "cannot write " + path;
    // T is deduced as the whole array, so this puts eight bytes and not a pointer.
    w.put(kMagic);
    w.put(std::int32_t(dump.width));
    w.put(std::int32_t(dump.height));
    w.put(std::uint32_t(dump.meshes.size()));
    for (const MeshData& mesh : dump.meshes) {
        w.putAll(mesh.vertices);
        w.putAll(mesh.indices);
    }
    w.put(std::uint32_t(dump.frames.size()));
    for (const DumpedFrame& frame : dump.frames) {
        w.put(std::uint32_t(frame.passes.size()));
        for (const DumpedPass& pass : frame.passes) {
            w.put(pass.target);
            w.put(pass.viewport);
            w.put(pass.viewProjection);
            w.put(std::uint32_t(pass.calls.size()));
            for (const DumpedCall& call : pass.calls) {
                w.put(call.mesh);
                w.putAll(call.models);
            }
        }
    }
    return w.good() ? "" : "could not write all of " + path;
}

// A wrong magic or a bad header leaves dump as it was; damage found later leaves it partly filled,
// so its contents count only when the result is empty.
std::string readFrameDump(const std::string& path, FrameDump& dump) {
    Reader r(path);
    if (!r.good()) return "cannot read " + path;
    char magic[sizeof(kMagic)] = {};
    std::int32_t width = 0, height = 0;
    std::uint32_t meshes = 0, frames = 0;
    if (!r.get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) return path + " is not a frame dump";
    const std::string damaged = path + " is cut short or damaged";
    if (!r.get(width) || !r.get(height) || !r.count(meshes)) return damaged;
    dump = FrameDump{};
    dump.width = width;
    dump.height = height;
    dump.meshes.resize(meshes);
    for (MeshData& mesh : dump.meshes) {
        if (!r.getAll(mesh.vertices) || !r.getAll(mesh.indices)) return damaged;
        // Each index must name a vertex of its own mesh: with 4 vertices, 3 passes and 4 is
        // refused, as is any index into a mesh without vertices.
        for (std::uint32_t i : mesh.indices)
            if (i >= mesh.vertices.size()) return damaged;
    }
    if (!r.count(frames)) return damaged;
    dump.frames.resize(frames);
    for (DumpedFrame& frame : dump.frames) {
        std::uint32_t passes = 0;
        if (!r.count(passes)) return damaged;
        frame.passes.resize(passes);
        for (DumpedPass& pass : frame.passes) {
            std::uint32_t calls = 0;
            if (!r.get(pass.target) || !r.get(pass.viewport) || !r.get(pass.viewProjection) || !r.count(calls))
                return damaged;
            pass.calls.resize(calls);
            // The mesh number is checked against the count read earlier, which is why the meshes
            // come before the frames in the file.
            for (DumpedCall& call : pass.calls)
                if (!r.get(call.mesh) || !r.getAll(call.models) || call.mesh >= meshes) return damaged;
        }
    }
    return "";
}

}  // namespace eng
