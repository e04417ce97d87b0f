/*
 * Lets the user try threads on stitching holes and then keep or undo the result. begin() gathers
 * the holes and copies whatever Cancel must restore, preview() writes each choice straight into
 * the holes and the options, and finish() keeps or reverts it; actChangeThreadColorExecute()
 * drives these in that order on a local object. Between begin() and finish() the command listens
 * to the document, so that a shape leaving it is dropped from the lists and its raw pointer is not
 * used again.
 */
#include "stitching/thread_command.h"

#include <algorithm>

#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "stitching/thread_catalogue.h"
#include "tools/tool_change.h"

namespace quillon {

TThreadColorCommand::TThreadColorCommand(TEditor &editor) : FEditor(editor) {}

TThreadColorCommand::~TThreadColorCommand() {
  // Still set only when the command is destroyed between begin() and finish().
  if (FListenedTo) FListenedTo->removeListener(this);
}

bool TThreadColorCommand::begin() {
  // The thread shows in the leather simulator.
  if (FEditor.tool().FTool != TTool::LeatherSimulator) sbToolsClick(FEditor, TTool::LeatherSimulator);

  for (TQN_Path *s : getSelectedPaths(FEditor, true, false))
    if (s->isKind(TShapeKind::Hole)) FHoles.push_back(s);
  if (FHoles.empty())
    for (TQN_Path *s : FEditor.doc().PathList())
      if (s->isKind(TShapeKind::Hole)) FHoles.push_back(s);
  if (FHoles.empty()) return false;

  const TQN_Options &options = FEditor.options();
  FInitialCode = options.LastThreadCode;
  FInitialDiameter = options.ThreadDiameterMm;
  // The settings are the fallback. The first hole with a code replaces both values at once, so
  // code and diameter come from the same hole.
  for (const TQN_Path *hole : FHoles)
    if (!hole->FThreadCode.isEmpty()) {
      FInitialCode = hole->FThreadCode;
      FInitialDiameter = hole->FThreadDiameter;
      break;
    }

  // Copied before any preview. Record i belongs to hole i, and finish() relies on that pairing.
  for (const TQN_Path *hole : FHoles) FRecords.push_back({hole->FThreadCode, hole->FThreadDiameter, hole->FThreadColor});
  FCycleMm = options.ThreadCycleMm;
  FLeatherMm = options.LeatherThicknessMm;
  FStartPhase = options.ThreadStartPhase;
  FShowStitchPattern = options.ShowStitchPattern;

  // The holes are held until the picker closes; one that leaves the drawing meanwhile is
  // dropped from the lists.
  FListenedTo = &FEditor.doc();
  FListenedTo->addListener(this);
  FOpen = true;
  return true;
}

// Reads the cycle setting at the moment of the call, so it belongs before the first preview(),
// which overwrites that setting.
float TThreadColorCommand::initialCycleMm() const {
  return ThreadCycleLength(FInitialCode, FEditor.options().ThreadCycleMm);
}

void TThreadColorCommand::preview(const TThreadChoice &choice) {
  if (!FOpen) return;
  TQN_Options &options = FEditor.changeOptions();
  options.ThreadCycleMm = choice.CycleMm;
  options.LeatherThicknessMm = choice.LeatherMm;
  options.ThreadStartPhase = choice.StartPhase;
  // Without a colour the three settings above are still taken, but the holes keep what an earlier
  // preview gave them.
  if (choice.Code.isEmpty()) return;
  const TThreadColorInfo *colour = findThreadColorInfo(choice.Code);
  FEditor.doc().changedInPlace();
  for (TQN_Path *hole : FHoles) {
    hole->FThreadCode = choice.Code;
    hole->FThreadDiameter = choice.DiameterMm;
    if (colour) hole->FThreadColor = colour->Color;
  }
  options.ShowStitchPattern = true;
  FEditor.panel().ShowStitchPattern = true;
  FEditor.ui().refreshCanvas();
}

void TThreadColorCommand::finish(bool ok, const TThreadChoice &choice) {
  if (!FOpen) return;
  FOpen = false;
  TQN_Options &options = FEditor.changeOptions();
  if (ok) {
    // No colour chosen keeps the default thread as it was: an empty default would leave
    // new holes without a thread.
    if (!choice.Code.isEmpty()) options.LastThreadCode = choice.Code;
    if (choice.DiameterMm > 0.0f) options.ThreadDiameterMm = choice.DiameterMm;
  } else {
    FEditor.doc().changedInPlace();
    // Dropped shapes are in neither list, so only holes still held are written. With both lists
    // empty, just the settings go back.
    for (std::size_t i = 0; i < FHoles.size(); ++i) {
      FHoles[i]->FThreadCode = FRecords[i].Code;
      FHoles[i]->FThreadDiameter = FRecords[i].Diameter;
      FHoles[i]->FThreadColor = FRecords[i].Color;
    }
    options.ThreadCycleMm = FCycleMm;
    options.LeatherThicknessMm = FLeatherMm;
    options.ThreadStartPhase = FStartPhase;
    options.ShowStitchPattern = FShowStitchPattern;
    FEditor.panel().ShowStitchPattern = FShowStitchPattern;
  }
  FEditor.display().ThreadDialogOpen = false;
  FEditor.ui().refreshCanvas();
  if (FListenedTo) FListenedTo->removeListener(this);
  FListenedTo = nullptr;
  if (ok) commandFinished(FEditor);
}

void TThreadColorCommand::shapeGoing(const TQN_Path &shape) {
  // Runs from the back so that an erase does not shift the indexes still to be visited. Erasing
  // the same index in both lists keeps hole and record paired.
  for (std::size_t i = FHoles.size(); i-- > 0;)
    if (FHoles[i] == &shape) {
      FHoles.erase(FHoles.begin() + std::ptrdiff_t(i));
      FRecords.erase(FRecords.begin() + std::ptrdiff_t(i));
    }
}

void TThreadColorCommand::allShapesGoing() {
  FHoles.clear();
  FRecords.clear();
}

void actChangeThreadColorExecute(TEditor &editor,
                                 const std::function<std::optional<TThreadChoice>(TThreadColorCommand &)> &pick) {
  TThreadColorCommand command(editor);
  if (!command.begin()) return;
  editor.display().ThreadDialogOpen = true;
  editor.ui().refreshCanvas();
  std::optional<TThreadChoice> choice;
  try {
    choice = pick(command);
  } catch (...) {
    // An exception from the picker counts as Cancel: the previewed values are put back before it
    // travels on.
    command.finish(false, {});
    throw;
  }
  command.finish(choice.has_value(), choice.value_or(TThreadChoice{}));
}

}  // namespace quillon
