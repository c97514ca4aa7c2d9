#pragma once
// A web GET on a worker thread: the main thread starts it and polls it from
// a timed sequence, so the frame never waits. Only http and https addresses
// are fetched; a connect and a total time-out end a silent server.
#include <memory>
#include <string>

namespace eng {

class WebGet {
 public:
  explicit WebGet(std::string url, long connectTimeoutMs = 5000, long totalTimeoutMs = 10000);
  ~WebGet();  // a request still running finishes on its own and is dropped
  WebGet(const WebGet&) = delete;
  WebGet& operator=(const WebGet&) = delete;

  bool done() const;
  // After done(): whether an answer with status 200 arrived, its body, or what failed.
  bool ok() const;
  const std::string& text() const;
  const std::string& error() const;

  struct State;  // shared with the worker thread

 private:
  std::shared_ptr<State> state_;
};

// The world clock of this machine: the same answer a world-clock service
// gives for US Eastern time, made from the system clock, so the game works
// offline. Used when the configured address is "local".
std::string LocalWorldClockAnswer();

}  // namespace eng
