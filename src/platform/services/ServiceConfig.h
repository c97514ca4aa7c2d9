#pragma once
// The configuration of the outside services (config.json): the keys a real
// service would need, the addresses the game opens or fetches, and how the
// local implementations behave.
#include <map>
#include <string>

#include "platform/services/AdNetwork.h"

namespace eng {

struct ServiceSet;

struct ServiceConfig {
  std::string adMediationAppKey;  // 8 lower-case hexadecimal characters
  std::string attributionKey;
  std::string worldClockUrl;
  std::string privacyPolicyUrl;
  AdNetwork::Settings ads;
  std::map<std::string, std::string> remoteValues;  // the local analytics' remote configuration

  // Reads a configuration file; false with `error` naming the file and the
  // JSON path of the fault.
  static bool Load(const std::string& file, ServiceConfig& out, std::string& error);
  static bool Parse(const std::string& text, ServiceConfig& out, std::string& error);
  // Hands the settings to the services in use.
  void ApplyTo(ServiceSet& services) const;
};

}  // namespace eng
