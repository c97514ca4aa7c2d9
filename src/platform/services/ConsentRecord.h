#pragma once
// The consent kit's record: whether the player accepted, allows
// personalised ads and allows analytics. Kept in consent.json in the data
// folder, written atomically. It sits on the scene object "GDPRManager".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class ConsentRecord : public Component {
 public:
  bool accepted = false;
  bool personalisedAds = false;
  bool analyticsOn = false;

  void Awake() override { Load(); }
  // False when there is no readable record (the flags then stay off); a
  // record that cannot be read is moved aside as "<file>.corrupt".
  bool Load();
  bool Save() const;

  // The player's choices; each writes the file. The personalised-ads choice
  // is also told to the ad network.
  void StoreAccepted();
  void StorePersonalised(bool on);
  void StoreAnalytics(bool on);

  // Where the record lives; set by the app from the data folder.
  static void SetPath(const std::string& path);
  static const std::string& Path();

  static void Register(TypeRegistry& r);
};

}  // namespace eng
