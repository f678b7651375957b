#include "app/web/WebAudio.h"

#include <emscripten.h>

#include "core/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

// clang-format off
// The context itself is made at the first touch, click or key: a browser would keep it silent until
// then anyway, and making one (the audio thread, the output device) costs the start up to a tenth of a
// second.
EM_JS(int, merlon_audio_open, (int sampleRate), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    Module.merlonAudio = {ctx: null, clips: {}, paused: false, unlocked: false};
    var unlock = function() {
        var a = Module.merlonAudio;
        if (!a) return;
        a.unlocked = true;
        if (!a.ctx) {
            try { a.ctx = new Ctx({sampleRate: sampleRate}); } catch (e) { a.ctx = new Ctx(); }
        }
        if (!a.paused && a.ctx.state !== "running") a.ctx.resume();
    };
    ["pointerdown", "touchstart", "mousedown", "keydown"].forEach(function(type) {
        window.addEventListener(type, unlock, {capture: true, passive: true});
    });
    return 1;
});

EM_JS(void, merlon_audio_clip, (const char* name, const float* samples, int count, int sampleRate), {
    var a = Module.merlonAudio;
    if (!a || count <= 0) return;
    var buffer = a.ctx.createBuffer(1, count, sampleRate);
    buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
    a.clips[UTF8ToString(name)] = buffer;
});

// Whether a cue played now would be heard: a context the player has unlocked and that is not paused.
EM_JS(int, merlon_audio_running, (), {
    var a = Module.merlonAudio;
    return a && a.ctx && !a.paused && a.ctx.state === "running" ? 1 : 0;
});

EM_JS(int, merlon_audio_has_clip, (const char* name), {
    var a = Module.merlonAudio;
    return a && a.clips[UTF8ToString(name)] ? 1 : 0;
});

EM_JS(void, merlon_audio_play, (const char* name, float volume), {
    var a = Module.merlonAudio;
    if (!a || !a.ctx || a.paused || a.ctx.state !== "running") return;
    var buffer = a.clips[UTF8ToString(name)];
    if (!buffer) return;
    var source = a.ctx.createBufferSource();
    source.buffer = buffer;
    var gain = a.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(a.ctx.destination);
    source.start();
});

EM_JS(void, merlon_audio_pause, (int paused), {
    var a = Module.merlonAudio;
    if (!a) return;
    a.paused = !!paused;
    if (!a.ctx) return;
    if (paused) a.ctx.suspend();
    else if (a.unlocked) a.ctx.resume();
});

EM_JS(void, merlon_audio_close, (), {
    var a = Module.merlonAudio;
    if (a && a.ctx) a.ctx.close();
    Module.merlonAudio = null;
});
// clang-format on

void ApplySavedSoundSettings() {
    Audio::SetMasterVolume(SaveStore::GetFloat(Keys::SettingsMasterVolume, 1.f));
    Audio::SetMuted(SaveStore::GetInt(Keys::SettingsMuted, 0) != 0);
}

bool WebAudio::Open() {
    if (!merlon_audio_open(render::kSampleRate)) return false;
    // No clip is made here: each is synthesised and handed over the first time it is heard.
    Audio::SetSink([this](const std::string& clip, float volume) { Play(clip, volume); });
    open_ = true;
    return true;
}

void WebAudio::Close() {
    if (!open_) return;
    Audio::SetSink({});
    merlon_audio_close();
    open_ = false;
}

void WebAudio::SetPaused(bool paused) {
    if (open_) merlon_audio_pause(paused ? 1 : 0);
}

void WebAudio::Play(const std::string& clip, float volume) {
    if (!bank_.Has(clip)) {
        Log("no sound for clip ", clip);
        return;
    }
    // A cue nobody would hear (before the first touch, while hidden) is dropped before it costs a thing.
    if (!open_ || !merlon_audio_running()) return;
    if (!merlon_audio_has_clip(clip.c_str())) {
        const render::Clip& c = *bank_.Find(clip);
        merlon_audio_clip(c.name.c_str(), c.samples.data(), static_cast<int>(c.samples.size()),
                          render::kSampleRate);
    }
    merlon_audio_play(clip.c_str(), volume);
}
