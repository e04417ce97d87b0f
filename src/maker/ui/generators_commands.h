#pragma once
// The window side of the maker tools' generators: each opens its dialog (made once and
// kept as a child of the main window, so the entries persist), in the language and the
// length unit now in use, and on OK hands the entries to the core command.
class QWidget;

namespace quillon {

class TEditor;
class TfrmBoxJoint;

// "Box Joint Maker": shows the box-joint window modally; "Make Pattern" adds the pattern.
void actSecret_BoxJointExecute(TEditor &editor, TfrmBoxJoint &window);
// "Dice Cup Designer": shows the dice-cup dialog modally; OK makes the cup. Values that
// develop into no pattern are refused with a message box and change nothing.
void actSecret_MakeDiceCupExecute(TEditor &editor, QWidget &mainWindow);
// "Jigsaw Puzzle": shows the jigsaw settings modally; OK adds the puzzle.
void btnJigSawClick(TEditor &editor, QWidget &mainWindow);
// "Watch Band": on an empty document shows the wizard modally ("Create" only after
// "Calculate"); OK draws the strap pattern. A document that holds shapes gets the
// "RequireNewProject" message and nothing else.
void btnWatchBandClick(TEditor &editor, QWidget &mainWindow);

}  // namespace quillon
