#pragma once

#include "engine/render/drawing/stage.h"

namespace veltora {

inline bool HasLayer(int mask, int layer) { return (static_cast<std::uint32_t>(mask) >> (layer & 31) & 1) != 0; }

/// The enabled renderers on the layers of `cullingMask`, and every light.
Stage GatherStage(int cullingMask);
/// Adds reflection probes, taking their pictures where needed, and outlines.
void GatherProbesAndOutlines(int cullingMask, Stage& stage);
/// Draws the faces whose bits are set in `faceMask`. `view` gives the clearing and the exposure.
void DrawCube(const Stage& stage, View view, Vec3 position, Vec2 nearAndFar, RenderTexture& cube, int faceMask = 63);

/// Draws every enabled camera in order of depth, then the overlay canvases, and returns the screen's picture.
RenderTexture& DrawScreen();
/// The same, with the quality's multisampling or without.
RenderTexture& DrawScreenWith(bool multisampled);
/// Draws the screen as `DrawScreen` does if anything that it shows may have changed since this last drew it, or
/// when `always`. Otherwise it draws nothing and returns none: the picture drawn last still stands. Nor does it draw,
/// unless `always` or while the screen is recorded, when the window is out of sight; what changed meanwhile is drawn
/// once it shows again. The first picture comes without multisampling, and the next frame draws it again with it.
RenderTexture* DrawScreenIfChanged(bool always = false);
/// How many pictures `DrawScreenIfChanged` has drawn.
int ScreensDrawn();
/// The last picture drawn, or a finished one in place of a first picture, which is unsmoothed, or of one left undrawn
/// while the window was out of sight.
RenderTexture& FinishedScreen();
/// What cameras without a target draw into, at the screen's size.
RenderTexture& ScreenTarget();
/// Drops all that drawing keeps from frame to frame for what has not changed: the shadow map, the light of the sky,
/// what views found hidden, and through `CanvasSource::forget` the interface's meshes and layout. The next picture is
/// made from nothing, as the first one is, and drawn in full.
void ForgetDrawingCaches();

}  // namespace veltora
