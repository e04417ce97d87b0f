// Every generated pattern is one a cutter can use: the drawing check finds no gap in it and
// its DXF export loads in ezdxf.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "edit/drawing_check.h"
#include "exchange/export.h"
#include "maker/box_joint.h"
#include "maker/cap_pattern.h"
#include "maker/dice_cup.h"
#include "shell/options.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Output of a Python script with ezdxf run on a file; nothing when ezdxf is missing.
std::optional<QString> runEzdxf(const QString &script, const QString &file) {
  const QString python = QStringLiteral("/usr/bin/python3");
  // Whether ezdxf is there is asked once for all the patterns.
  static const bool available = [&] {
    // The probe succeeds only if the interpreter starts, ends within 30 seconds and can import the
    // module. The exit status is tested before the exit code because the code means nothing after
    // a crash.
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
  }();
  if (!available) return std::nullopt;
  QProcess run;
  // With -c, Python puts the arguments after the script into sys.argv from index 1, so the script
  // finds the file as sys.argv[1].
  run.start(python, {QStringLiteral("-c"), script, file});
  // EXPECT is needed here, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  return QString::fromUtf8(run.readAllStandardOutput());
}

class GeneratedPatterns : public test::EditorTest {
 protected:
  GeneratedPatterns() {
    test::dropIronGroups(editor);
    chooseTestIron(4.0f);
  }
};

TEST_F(GeneratedPatterns, PassTheDrawingCheckAndExportToDxf) {
  // The maker runs long after this call has returned, so the inner lambda captures by value.
  // References to the four parameters would dangle by then. Inputs not set here keep their
  // defaults.
  const auto box = [](bool closed, TBoxLid lid, float kerf, float offset) {
    return [=](TEditor &ed) {
      TBoxJointInputs in;
      in.ClosedBox = closed;
      in.Lid = lid;
      in.Kerf = kerf;
      in.BottomOffset = offset;
      makeBoxJointPattern(ed, buildBoxPattern(in));
    };
  };
  // Only the two diameters vary. Equal ones give the cylinder, and 100 over 40 gives the steepest
  // wall of the three cups in the table.
  const auto cup = [](float top, float bottom) {
    return [=](TEditor &ed) {
      TDiceCupParams p;
      p.TopDiameter = top;
      p.BottomDiameter = bottom;
      makeDiceCup(ed, p);
    };
  };
  // std::function lets lambdas of different types share one table. The name serves twice, as the
  // trace in failure messages and as the name of the exported file.
  const struct {
    const char *name;
    std::function<void(TEditor &)> make;
  } cases[] = {
      {"closed box", box(true, TBoxLid::None, 0, 0)},
      {"open box", box(false, TBoxLid::None, 0, 0)},
      {"box with lid", box(false, TBoxLid::WithLid, 0, 0)},
      {"box with sliding lid", box(false, TBoxLid::Sliding, 0, 0)},
      {"box with bottom slots", box(true, TBoxLid::None, 0, 2)},
      {"cap", [](TEditor &ed) { actSecret_MakeCapPatternExecute(ed); }},
      {"cone cup", cup(60, 50)},
      {"cylinder cup", cup(50, 50)},
      {"flared cup", cup(100, 40)},
  };
  QTemporaryDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing, shapes of the previous pattern would enter both the gap check and the
    // export count.
    editor.doc().clear();
    c.make(editor);
    // An empty drawing has no gaps either, so it would pass the check below without proving
    // anything.
    ASSERT_GT(doc().Count(), 0);
    // Warnings of other kinds are tolerated; only a gap fails the pattern.
    for (const TLintWarning &w : collectDrawingCheckWarnings(editor))
      EXPECT_NE(w.Kind, TLintKind::lkGap) << "gap at " << w.Point.X << ", " << w.Point.Y;

    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".dxf"));
    editor.changeOptions().UseDXFR14 = true;
    const int written = exportVisibleShapes(editor, path, true, true, true, QStringLiteral("DXF"), {});
    // The export returns how many shapes it wrote, so equality means that none was skipped.
    EXPECT_EQ(written, doc().Count());
    const std::optional<QString> out =
        runEzdxf(QStringLiteral("import sys, ezdxf\n"
                                "doc = ezdxf.readfile(sys.argv[1])\n"
                                "print('ENTITIES', len(doc.modelspace()))\n"
                                "for e in doc.audit().errors: print('ERROR', e.message)\n"),
                 path);
    if (!out) continue;  // python3 with ezdxf is not installed: the check above still ran
    // The script prints this line only after the file has loaded. A file that cannot be read ends
    // Python with an exception, leaving the output without it. Each problem found by the audit
    // adds a line beginning with ERROR.
    EXPECT_TRUE(out->startsWith(QStringLiteral("ENTITIES "))) << out->toStdString();
    EXPECT_FALSE(out->contains(QStringLiteral("ENTITIES 0\n"))) << out->toStdString();
    EXPECT_FALSE(out->contains(QStringLiteral("ERROR"))) << out->toStdString();
  }
}

}  // namespace
}  // namespace quillon
