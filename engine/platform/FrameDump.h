#pragma once
// The scene draw calls of a few frames as the renderer issued them, with the meshes they drew,
// in a file: bench/ replays them with trivial shaders, to tell the engine's cost from the GL
// driver's. Kept free of GL.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace eng {

enum class DumpTarget : std::uint8_t { ShadowMap, MainView, Inset };

struct DumpedCall {
    MeshId mesh = kNoMesh;
    std::vector<Mat4> models;  // one per instance
};

// One view or shadow cascade: its target, viewport and the calls into it, in order.
struct DumpedPass {
    DumpTarget target = DumpTarget::MainView;
    int viewport[4] = {0, 0, 0, 0};  // x, y, width, height in the target's pixels
    Mat4 viewProjection{1.f};
    std::vector<DumpedCall> calls;
};

struct DumpedFrame {
    std::vector<DumpedPass> passes;
};

struct FrameDump {
    int width = 0, height = 0;  // of the window
    std::vector<MeshData> meshes;  // by the calls' mesh numbers
    std::vector<DumpedFrame> frames;
};

// Empty on success, else why the file could not be written or read.
std::string writeFrameDump(const std::string& path, const FrameDump& dump);
std::string readFrameDump(const std::string& path, FrameDump& dump);

}  // namespace eng
