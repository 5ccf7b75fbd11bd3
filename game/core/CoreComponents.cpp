/*
 * Gathers the bottom layer's registrations into one start-up call; each part registers its own
 * types, and ScriptObj is added here directly.
 */
#include "game/core/CoreComponents.h"

#include "game/core/ContentRecords.h"
#include "game/core/GamePoolManager.h"
#include "game/core/ScriptObj.h"
#include "game/core/StaticObj.h"
#include "platform/content/ComponentRegistry.h"

namespace hh {

void RegisterCoreComponents() {
    RegisterContentRecords();
    RegisterPoolComponents();
    StaticObj::RegisterComponents();
    ComponentRegistry::Register<ScriptObj>("ScriptObj");
}

}  // namespace hh
