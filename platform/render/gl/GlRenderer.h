#pragma once
// Draws the current engine's world and UI with OpenGL 3.3 into an offscreen frame of the
// asked size, which Present() copies to the window and ReadFrame() reads back.
//
// A frame, in order: the shadow map of the main light (opaque meshes seen from the light, see
// ShadowMap; `shadows` turns it off); clear to the main Light's background; every live
// MeshRenderer seen by Camera::main() (base colour, the light's lambert term plus a sky-tinted
// ambient, emission, optional fog; a SkinnedMeshRenderer's blend shapes swell its mesh on the
// GPU; an Animator on the object or above it poses it); the live ParticleBursts; the DebugDraw
// lines, which are then cleared; WorldCanvas UI (health bars over enemies); the screen canvases
// from UiSystem; the vignette of the camera's ViewEffects; the splash: while a full-screen video
// player has a frame (VideoPlayer::FullScreen()), that frame covers the whole screen,
// letterboxed in black; otherwise the crosshair at the screen centre while a Crosshair
// component is live and showCrosshair is set. Both mesh passes draw the frame's meshes as
// instances from one per-instance buffer, one draw call per batch (see MeshInstances). The
// ViewEffects' shake shifts the drawn world and its floating UI, not the screen UI. Without a
// camera the world is skipped.
//
// Needs the GL context current on the calling thread for its whole life. Create() gives
// nullptr (after logging) when the shaders cannot be built.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/render/gl/FrameImage.h"
#include "platform/ui/Rect.h"

namespace platform {

class Graphic;
class PrimitiveMeshes;
class UiPainter;
class Camera;
class WorldCanvas;
class VideoOverlay;
class ShadowMap;
class MeshInstances;

class GlRenderer {
public:
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Renders a frame of width x height pixels into the offscreen frame.
    void Render(int width, int height);
    // Copies the last frame to the window's back buffer (scaled to its drawable size).
    void Present(int windowWidth, int windowHeight);
    // Reads the last frame's pixels.
    void ReadFrame(FrameImage& out) const;

    bool showCrosshair = true;
    // Cast shadows of the main light through a shadow map (when it could be made); blob
    // shadows in the content do not depend on it.
    bool shadows = true;

    // Draws every repeated mesh with one instanced draw call per batch (see MeshInstances);
    // off, each object is its own draw call (the same picture, for comparison).
    bool instancing = true;
    // Levels of detail for round meshes by their size on screen and no back faces for opaque
    // closed meshes (see MeshInstances); off, the full meshes with both sides, for comparison.
    bool reduceGeometry = true;

    // What the last Render() issued: GL draw calls (both mesh passes, lines and UI) and the
    // mesh instances it drew (renderers and particles).
    struct FrameStats {
        int drawCalls = 0;
        int instances = 0;
    };
    const FrameStats& Stats() const { return _stats; }

    // Times a splash picture has been sent to the GPU (once per new video frame).
    std::int64_t VideoUploads() const;

    // How far the blend shapes push the surface at weight 100, in mesh units: shape 0 evenly,
    // shape 1 at the top of its lumps.
    static constexpr float swellDistance = 0.22f;
    static constexpr float lumpDistance = 0.2f;

private:
    GlRenderer() = default;
    bool Init();
    void EnsureTarget(int width, int height);
    void DrawMeshes(const Camera& camera);
    void DrawDebugLines(const glm::mat4& viewProjection);
    void DrawWorldUi(const Camera* camera);
    void DrawScreenUi();
    void DrawGraphic(const Graphic& g, const Rect* worldRoot, Vector2 anchor, float factor, float alpha);

    unsigned _fbo = 0, _colorRb = 0, _depthRb = 0;
    int _width = 0, _height = 0;
    unsigned _meshProgram = 0, _lineProgram = 0;
    unsigned _lineVao = 0, _lineVbo = 0;
    struct MeshUniforms {
        int viewProjection, lightDir, lightColor, ambient, fogColor, fogDensity, cameraPos, shadowMatrix,
            shadowMap, shadowOn;
    } _u{};
    int _lineViewProjection = -1;
    std::unique_ptr<PrimitiveMeshes> _meshes;
    std::unique_ptr<MeshInstances> _instances;
    std::unique_ptr<ShadowMap> _shadow;
    std::unique_ptr<UiPainter> _ui;
    std::unique_ptr<VideoOverlay> _video;
    std::vector<float> _lineData;
    std::vector<Graphic*> _graphics;
    struct WorldEntry {
        WorldCanvas* canvas;
        float distance;
    };
    std::vector<WorldEntry> _worldCanvases;
    // This frame's view shake (see ViewEffects) in pixels and as a shift after projection.
    Vector2 _shakePixels{0.0f, 0.0f};
    glm::mat4 _shake{1.0f};
    FrameStats _stats;
};

}  // namespace platform
