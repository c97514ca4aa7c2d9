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
  bool Load();  // false when there is no readable record (the flags then stay off)
  bool Save() const;

  // Where the record lives; set by the app from the data folder.
  static void SetPath(const std::string& path);
  static const std::string& Path();

  static void Register(TypeRegistry& r);
};

}  // namespace eng
