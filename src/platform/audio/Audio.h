#pragma once
// The sound service: short mono sounds registered by name, played once or
// looped, mixed into SDL's audio device on its own thread.
//
// Without a device (headless runs, machines with no sound card, a dummy
// driver that fails) everything still works and stays silent: the game never
// fails on audio. Every sound the game starts goes into a record that tests
// read, device or not; a muted service plays and records nothing.
//
//   audio.Add("pop", samples);   // mono floats at Audio::kRate
//   audio.Play("pop");
//   audio.Loop("sizzle", true);  // until Loop("sizzle", false)
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Time;

// One entry of the record: what started, when (game clock), and whether it
// was a loop being switched on.
struct PlayedSound {
  std::string name;
  double time = 0;
  bool loop = false;
};

class Audio {
 public:
  static constexpr int kRate = 22050;
  // One-shot voices beyond this drop the oldest, so a burst cannot pile up.
  static constexpr size_t kMaxVoices = 16;

  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the default output device. False, with a normal log line, when
  // there is none; the service then stays silent.
  bool OpenDevice();
  bool hasDevice() const { return device_ != 0; }
  // The clock whose game time the record carries (the engine's).
  void clock(const Time* t) { clock_ = t; }

  void Add(std::string name, std::vector<float> samples);
  bool Has(std::string_view name) const;
  // Seconds of a registered sound, 0 for an unknown name.
  float Length(std::string_view name) const;

  // An unknown name is a warning in the log and plays nothing.
  void Play(std::string_view name, float volume = 1.0f);
  void Loop(std::string_view name, bool on, float volume = 1.0f);
  bool Looping(std::string_view name) const;
  void StopAll();

  // Muting stops every voice; loops still switched on resume on unmute.
  void muted(bool m);
  bool muted() const { return muted_; }

  const std::vector<PlayedSound>& played() const { return played_; }
  void ClearRecord() { played_.clear(); }

  // Adds `frames` mixed samples to `out` (what the device thread calls;
  // tests call it to hear what would come out).
  void Mix(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    std::string name;
    size_t pos = 0;
    float volume = 1;
    bool loop = false;
  };
  void StartVoice(const std::string& name, float volume, bool loop);
  void Record(std::string_view name, bool loop);
  static void Callback(void* self, unsigned char* stream, int bytes);

  std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> sounds_;
  std::unordered_map<std::string, float> loops_;  // switched on, with volume
  std::vector<Voice> voices_;
  std::vector<PlayedSound> played_;
  mutable std::mutex mutex_;  // voices_ is shared with the device thread
  const Time* clock_ = nullptr;
  unsigned device_ = 0;
  bool muted_ = false;
};

}  // namespace eng
