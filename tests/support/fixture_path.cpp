// The fixtures folder, named in this file alone: its path is given to this file's compiler
// run only (see quillon_test_paths in tests/CMakeLists.txt). Linked into every test program,
// the picture tests built alone over the platform layer too.
#include <QDir>

#include "support/test_env.h"

namespace quillon::test {

QString fixturePath(const QString &relative) {
  return QDir(QStringLiteral(QUILLON_FIXTURES_DIR)).filePath(relative);
}

}  // namespace quillon::test
