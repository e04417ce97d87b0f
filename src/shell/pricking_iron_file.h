#pragma once
// The pricking-iron groups file `prickingirons.qndp` in the data folder, and the iron
// steps of start-up and shutdown.
//
// The file is one compact JSON line, UTF-8 with a byte-order mark, ending with CR LF:
// {"meta":{"file_type":"Quillon_PrickingIronGroups","version":...},
//  "pricking_iron_groups":[group objects]}. It is read once at start-up and written once
// at shutdown, through a temporary file renamed over the old one.
//
// A damaged file is never lost: one that does not read at all is renamed aside (the
// built-in groups take its place) and one whose groups partly do not read is copied aside
// (the groups that read are used); either way the user is told where it was kept. When it
// cannot be kept aside the shutdown leaves it as it is.
#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

#include "model/pricking_iron_store.h"

namespace quillon {

class TEditor;

inline constexpr const char *kPrickingIronsFileName = "prickingirons.qndp";
inline constexpr const char *kPrickingIronsFileType = "Quillon_PrickingIronGroups";

// The editor's pricking-iron groups and how they came about, which decides what start-up
// adds and whether the groups file is written at shutdown. The groups are never freed
// before shutdown, since holes and the stitching tool point at their irons: groups are
// freed all at once by freePrickingIronGroups: a group taken out of the list is kept
// aside until then.
class TPrickingIronFileState {
 public:
  const TPrickingIronGroups &groups() const { return FGroups; }
  // Appends a group after the others.
  void addGroup(std::unique_ptr<TPrickingIronGroup> group) { FGroups.push_back(std::move(group)); }
  // Takes the group out of the list and keeps it aside, alive, since holes may still
  // point at its iron. False when the group is not in the list.
  bool removeGroup(const TPrickingIronGroup *group);
  // Moves the group at index `from` to index `to`, the others keeping their order.
  // False, changing nothing, when either index is outside the list.
  bool moveGroup(int from, int to);
  // Start-up made the built-in groups: the file gave none.
  bool fromDefaults() const { return FFromDefaults; }
  // A damaged groups file could not be kept aside, so it is never overwritten.
  bool keepsFile() const { return FKeepFile; }

 private:
  friend void loadPrickingIronGroups(TEditor &editor);
  friend void loadPrickingIronsAtStartUp(TEditor &editor);
  friend void finishPrickingIronsAtStartUp(TEditor &editor);
  friend void translatePrickingIronsAtStartUp(TEditor &editor);
  friend void freePrickingIronGroups(TEditor &editor);
  TPrickingIronGroups FGroups;
  TPrickingIronGroups FRemoved;  // taken out of the list, kept for the irons' holes
  bool FFromDefaults = false;
  bool FKeepFile = false;
};

QString prickingIronGroupsPath(const TEditor &editor);

// The bytes of the groups file for these groups.
QByteArray prickingIronGroupsFileBytes(const TPrickingIronGroups &groups);

// Appends the groups of the groups file to the editor's groups; a missing file adds
// nothing. A damaged file is kept aside as described above.
void loadPrickingIronGroups(TEditor &editor);
// Writes all groups to the groups file (throws std::runtime_error on failure, the old
// file then untouched), unless a damaged file could not be kept aside.
void savePrickingIronGroups(const TEditor &editor);

// Start-up, before the settings file is read: the file's groups, else all built-in ones.
void loadPrickingIronsAtStartUp(TEditor &editor);
// Start-up, after the settings file is read: the later built-in irons once for groups
// from a file, then the default iron.
void finishPrickingIronsAtStartUp(TEditor &editor);

// Start-up, once the language is chosen: the built-in groups' names in that language.
void translatePrickingIronsAtStartUp(TEditor &editor);
// Frees every group, and the stitching tool lets go of its iron: at shutdown after the
// document, or before any hole uses one of their irons.
void freePrickingIronGroups(TEditor &editor);

// The diamond iron of exactly 4 mm with one prong, its pitch shown in the fixed-pitch
// box; nothing is selected when there is no such group.
void selectDefaultPrickingIron(TEditor &editor);

}  // namespace quillon
