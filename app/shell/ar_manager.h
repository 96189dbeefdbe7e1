#pragma once
// ARManager: switches the AR kit's object tracker on and off. A plain object with no state;
// whoever needs the switch makes one.
namespace arbook {

class ARManager {
 public:
  void ARSwitcher(bool activate);
};

}  // namespace arbook
