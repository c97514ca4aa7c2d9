/*
 * Keeps named sample buffers and mixes the ones that are sounding into a mono float stream, pulled
 * by SDL on its own thread. loops_ holds which loops are switched on, while voices_ holds what is
 * sounding now, so muting can empty the second and rebuild it from the first. The mutex covers the
 * sounds, loops and voices, and the device thread takes it in Mix for a whole block. StartVoice
 * and Record take no lock themselves: their callers already hold it, and the mutex is not
 * recursive.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

Audio::~Audio() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool Audio::OpenDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("audio: no sound (") + SDL_GetError() + ")");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &Audio::Callback;
  want.userdata = this;
  // The last 0 allows no change to the wanted format, so SDL converts for the hardware and
  // Callback can count on mono floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::Info(std::string("audio: no sound (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Log::Info(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver());
  // SDL opens a device paused; the callback does not run until this call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::Add(std::string name, std::vector<float> samples) {
  auto shared = std::make_shared<const std::vector<float>>(std::move(samples));
  std::lock_guard lock(mutex_);
  // Adding a known name replaces its entry. A voice still playing the old samples shares ownership
  // of them and finishes on the old buffer.
  sounds_[std::move(name)] = std::move(shared);
}

bool Audio::Has(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return sounds_.count(std::string(name)) != 0;
}

float Audio::Length(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = sounds_.find(std::string(name));
  return it == sounds_.end() ? 0.0f : static_cast<float>(it->second->size()) / kRate;
}

void Audio::Record(std::string_view name, bool loop) {
  played_.push_back({std::string(name), clock_ ? clock_->timeAsDouble() : 0.0, loop});
}

// An empty sound gets no voice: as a loop it would wrap to position 0 in Mix and read past the end
// of its buffer.
void Audio::StartVoice(const std::string& name, float volume, bool loop) {
  auto it = sounds_.find(name);
  if (it == sounds_.end() || it->second->empty()) return;
  if (!loop) {
    size_t oneShots = 0;
    for (const Voice& v : voices_) oneShots += v.loop ? 0 : 1;
    // New voices go to the back, so the first one that is not a loop is the oldest. A 17th
    // one-shot replaces it, and loops are neither counted nor dropped.
    if (oneShots >= kMaxVoices)
      voices_.erase(std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; }));
  }
  voices_.push_back({it->second, name, 0, volume, loop});
}

void Audio::Play(std::string_view name, float volume) {
  if (muted_) return;
  std::lock_guard lock(mutex_);
  if (!sounds_.count(std::string(name))) {
    Log::Warning("audio: no sound named \"" + std::string(name) + "\"");
    return;
  }
  Record(name, false);
  StartVoice(std::string(name), volume, false);
}

void Audio::Loop(std::string_view name, bool on, float volume) {
  std::lock_guard lock(mutex_);
  const std::string key(name);
  if (!on) {
    loops_.erase(key);
    std::erase_if(voices_, [&](const Voice& v) { return v.loop && v.name == key; });
    return;
  }
  // A loop that is already on keeps its position and first volume; a new volume takes effect only
  // after switching it off and on.
  if (loops_.count(key)) return;
  if (!sounds_.count(key)) {
    Log::Warning("audio: no sound named \"" + key + "\"");
    return;
  }
  loops_[key] = volume;
  // While muted, the loop is only noted in loops_; unmuting records and starts it.
  if (muted_) return;
  Record(name, true);
  StartVoice(key, volume, true);
}

bool Audio::Looping(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return loops_.count(std::string(name)) != 0;
}

void Audio::StopAll() {
  std::lock_guard lock(mutex_);
  loops_.clear();
  voices_.clear();
}

void Audio::muted(bool m) {
  std::lock_guard lock(mutex_);
  if (m == muted_) return;
  muted_ = m;
  voices_.clear();
  if (!m)
    for (const auto& [name, volume] : loops_) {
      Record(name, true);
      StartVoice(name, volume, true);
    }
}

void Audio::Mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    // A loop shorter than the block wraps inside it: 300 samples in 512 frames play once in full,
    // then 212 samples again.
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= s.size()) {
        if (!v.loop) break;
        v.pos = 0;
      }
      out[i] += s[v.pos++] * v.volume;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= v.samples->size(); });
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Audio::Callback(void* self, unsigned char* stream, int bytes) {
  // Mix adds to what the buffer holds, so it has to start as silence.
  std::memset(stream, 0, static_cast<size_t>(bytes));
  static_cast<Audio*>(self)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace eng
