#pragma once
// The command layer's steps at the end of every command (shell/command_end.h).
namespace quillon {

// Gives every editor built from now on the command layer's listeners: while the stitch
// simulation is in use the sewing order of the holes is repaired before the state is
// stored (so that the state holds the repaired order); after it the drawing check runs.
// Call once before the first editor is built (the program's window, the test and
// benchmark mains); later calls change nothing.
void listenToCommandsOfEveryEditor();

}  // namespace quillon
