#pragma once
// The file a save dialog's answer names: the dialogs are shown with the filter of the one
// kind of file they save, and a name typed without an extension gets that kind's.
#include <QString>

namespace quillon {

// The extension of the first "*.ext" pattern of a file-dialog filter ("SVG Format (*.svg)"
// gives "svg"); empty when the filter names none.
QString filterExtension(const QString &filter);

// `fileName` with "." and `extension` added when its own name has no extension and
// `extension` is not empty; otherwise `fileName` as it stands.
QString withDefaultExtension(const QString &fileName, const QString &extension);

}  // namespace quillon
