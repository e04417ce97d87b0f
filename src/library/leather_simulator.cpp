#include "library/leather_simulator.h"

namespace quillon {

void listItemLeatherClick(TEditor &, const TGUID &) {}
TQN_Path *mergeShapesIntoOutline(TEditor &, const std::vector<TQN_Path *> &) { return nullptr; }
void actSimulateWithLeatherPictureExecute(TEditor &) {}
void actLeatherSim_RotateImageExecute(TEditor &) {}
void leatherSimZoom(TEditor &, int) {}
void sbLeatherSimulatorClick(TEditor &) {}
TLeatherSimEnabling leatherSimEnabling(TEditor &) { return {}; }

}  // namespace quillon
