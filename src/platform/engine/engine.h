#pragma once
// What game code may use of the engine: objects, components and their description, scenes,
// time, delayed calls and routines, the user-interface pieces, animators, audio, cameras,
// renderers, lights and particle effects, device figures, the application and the log.
#include "animator.h"
#include "audio_source.h"
#include "button.h"
#include "camera.h"
#include "component.h"
#include "game_object.h"
#include "handle.h"
#include "log.h"
#include "mesh_renderer.h"
#include "particle_system.h"
#include "routine.h"
#include "type_builder.h"
#include "widgets.h"
#include "world.h"

namespace engine {
// Describes the engine's own component types (idempotent).
void RegisterEngineTypes();
}  // namespace engine
