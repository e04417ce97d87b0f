#pragma once
// The thread-colour command ("Change thread color for stitching simulator"): the user picks
// a catalogue thread for the selected stitching holes (every hole of the drawing when the
// selection holds none) in a modal picker. Each change in the picker is previewed on the
// holes and the simulation settings at once; OK keeps it with one undo state, Cancel puts
// every hole's own thread and the settings back.
//
// The window runs the picker; this core part holds the holes, what Cancel restores, the
// preview and the ending.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "model/document.h"
#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// What the picker shows at one moment.
struct TThreadChoice {
  QString Code;  // SERIES:CODE; empty while no colour is selected
  float DiameterMm = 0.0f;  // 0 when no size is selected
  float CycleMm = 1260.0f;
  float LeatherMm = 2.0f;
  float StartPhase = 0.5f;
};

class TThreadColorCommand : private TDocumentListener {
 public:
  explicit TThreadColorCommand(TEditor &editor);
  ~TThreadColorCommand() override;
  TThreadColorCommand(const TThreadColorCommand &) = delete;
  TThreadColorCommand &operator=(const TThreadColorCommand &) = delete;

  // Switches to the leather simulator, gathers the holes and records them and the
  // settings for Cancel. False when the drawing has no hole to change (nothing else
  // happens then but the switch).
  bool begin();

  // The thread the picker starts with: the first gathered hole with a code gives it and
  // its diameter, else the default thread of the settings; and its cycle length.
  const QString &initialCode() const { return FInitialCode; }
  float initialDiameter() const { return FInitialDiameter; }
  float initialCycleMm() const;

  // Shows the choice: the settings take its cycle, leather and start phase; with a code,
  // the holes take its code, diameter and catalogue colour and the simulation is shown.
  void preview(const TThreadChoice &choice);
  // The picker is closing: with `ok` the default thread becomes the chosen one (kept as it
  // was when no colour is chosen) and one undo state follows; otherwise every hole and
  // setting is put back.
  void finish(bool ok, const TThreadChoice &choice);

  // The holes being changed, in the order gathered.
  const std::vector<TQN_Path *> &holes() const { return FHoles; }

 private:
  struct TRecord {
    QString Code;
    float Diameter = 0.0f;
    std::optional<TAlphaColor> Color;
  };
  void shapeGoing(const TQN_Path &shape) override;
  void allShapesGoing() override;

  TEditor &FEditor;
  TDocument *FListenedTo = nullptr;
  std::vector<TQN_Path *> FHoles;
  std::vector<TRecord> FRecords;  // parallel to FHoles
  QString FInitialCode;
  float FInitialDiameter = 0.0f;
  float FCycleMm = 0.0f, FLeatherMm = 0.0f, FStartPhase = 0.0f;
  bool FShowStitchPattern = false;
  bool FOpen = false;  // between begin and finish
};

// The whole command: begin, then `pick` runs the picker (calling the command's preview on
// every change) and returns the choice on OK, nothing on Cancel; then finish.
void actChangeThreadColorExecute(TEditor &editor,
                                 const std::function<std::optional<TThreadChoice>(TThreadColorCommand &)> &pick);

}  // namespace quillon
