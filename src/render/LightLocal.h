#pragma once
// State shared by the light pool and the per-node light selection.
namespace qv { class Light; }

// False while the glow pass re-renders the scene.
extern bool gUseLightingCallbacks;
// The result of the last LightManager::getBrightestLights, weakest first,
// null after the last light found.
extern qv::Light* gBrightestLights[4];
// Counts LightManager::update calls: a node culled in consecutive frames
// keeps its lights steady.
extern unsigned gFrameNumber;
// The score of a light that cannot reach the node.
const float kOutOfRangeScore = -10000.0f;
