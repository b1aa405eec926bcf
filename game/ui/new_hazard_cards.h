#pragma once
// The first meeting with each kind of hazard wall: as a wall of a kind in Kinds
// comes within viewDistance ahead of the running character, Card shows that
// kind's text for a moment (its animator pops it on the trigger "Open" and
// lets it go; the run never stops for it). Each kind is announced once: its
// key in the settings store is set to 1 then, and a kind whose key is 1 is not
// announced again.
//
// Scene-set: Kinds (wall: the template root's name, whose Easy twin "Easy" +
// wall counts as the same kind; key: the stored integer; text), Card (a Text),
// Player (the character), viewDistance.

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/reflect.h"
#include "platform/ui.h"

struct HazardKind {
  std::string wall;
  std::string key;
  std::string text;

  void reflect(Reflector& r) {
    r.value("wall", wall);
    r.value("key", key);
    r.value("text", text);
  }
};

class NewHazardCards : public Component {
  GR_COMPONENT(NewHazardCards)
 public:
  void reflect(Reflector& r) override;
  void update() override;

  std::vector<HazardKind> Kinds;
  ComponentRef<Text> Card;
  ObjectRef Player;
  float viewDistance = 70;

  // The kind of a wall object ("EasyButtonGate(Clone)" is "ButtonGate"), or nullptr.
  const HazardKind* KindOf(const std::string& objectName) const;
};
