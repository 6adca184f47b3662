#include "anim/ScriptAudio.h"

#include <atomic>

namespace {
std::atomic<ScriptAudio*> gScriptAudio{nullptr};
}

void SetScriptAudio(ScriptAudio* audio) { gScriptAudio = audio; }
ScriptAudio* GetScriptAudio() { return gScriptAudio; }
