// Lengths shown in inches (Edit > Options, Inches): every length box of the window, of the
// pricking-iron toolbox and of the dialogs shows what the program holds in millimetres
// divided by 25.4, takes a typed inch value as 25.4 times that, keeps its range over the
// unit switch and sits beside a label naming the unit shown; an inch user's mixed number
// is read as its sum, and a value beyond a box's range is held at the limit with a message
// on the status line naming the limit.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/export.h"
#include "exchange/ui/print_preview_window.h"
#include "exchange/ui/svg_export_options_dialog.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/pricking_iron.h"
#include "model/pricking_iron_store.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options_dialog.h"
#include "shell/pricking_iron_file.h"
#include "shell/tool_panel.h"
#include "shell/tool_state.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "shell/ui/ribbon_pages.h"
#include "shell/ui/shape_size_dialog.h"
#include "stitching/ui/pricking_toolbox.h"
#include "support/event_deadline.h"
#include "support/svg_import_dialogs.h"
#include "support/test_env.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace inch_mode_test {

constexpr double kMmPerInch = 25.4;

class InchMode : public test::TypingWindowFixture {
 protected:
  // The box takes the keyboard focus (as Tab gives it), its text is replaced by `text`
  // typed key by key into the focused widget, and Enter is pressed there.
  void typeInto(TNumberBox *box, const QString &text) {
    QWidget *top = box->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    box->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
  }

  // The status line emptied, then `text` typed into the overlay editor of a click or into
  // the focused box; returns the status line afterwards.
  QString typeAfterEmptyingTheStatusLine(TNumberBox *box, const QString &text, bool overlay) {
    window->lblStatus->clear();
    editor().ui().endHeldStatusText();
    if (overlay) {
      typeIntoOverlay(box, text);
    } else {
      typeInto(box, text);
    }
    return window->lblStatus->text();
  }

  void showRibbonPageOf(QWidget *box) {
    QTabWidget *tabs = window->tabConTop;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(box)) tabs->setCurrentIndex(i);
    settle();
  }
};

// The label on the box's row nearest to its right: the unit label of a ribbon page or a
// dialog row.
QLabel *labelRightOf(TNumberBox *box) {
  const QRect at(box->mapTo(box->window(), QPoint(0, 0)), box->size());
  QLabel *nearest = nullptr;
  int nearestGap = 1 << 30;
  for (QLabel *l : box->window()->findChildren<QLabel *>()) {
    if (!l->isVisible()) continue;
    const QRect r(l->mapTo(box->window(), QPoint(0, 0)), l->size());
    const int gap = r.left() - at.right();
    if (gap < 0 || r.bottom() < at.center().y() || r.top() > at.center().y()) continue;
    if (gap < nearestGap) {
      nearest = l;
      nearestGap = gap;
    }
  }
  return nearest;
}

// Whether the text names the unit: the word "in" (also "(in)", "0(zero)in") and no "mm",
// or "mm".
bool namesUnit(const QString &text, bool inches) {
  static const QRegularExpression inWord(QStringLiteral("(^|[^A-Za-z])in([^A-Za-z]|$)"));
  return inches ? text.contains(inWord) && !text.contains(QStringLiteral("mm")) : text.contains(QStringLiteral("mm"));
}

// One length box: how the user reaches it, the length the program holds for it (after
// the dialog's OK step), and the labels that name its unit.
struct TLengthBoxRow {
  std::string name;
  std::function<TNumberBox *()> open;
  std::function<void()> apply;
  std::function<double()> heldMm;
  std::function<QList<QLabel *>(TNumberBox *)> labels;
};

TEST_F(InchMode, EveryLengthBoxShowsAndTakesTheUnitShown) {
  TRibbonPages &ribbon = *window->ribbon();
  TPanelValues &panel = editor().panel();
  const auto beside = [](TNumberBox *box) { return QList<QLabel *>{labelRightOf(box)}; };
  std::vector<TLengthBoxRow> rows;

  // The ribbon's length boxes (the tracing image's place needs an image: its own tests)
  // and the Pricking page's pitch, each held in a panel value.
  const std::pair<const char *, float TPanelValues::*> ribbonBoxes[] = {
      {"nbOffsetDist1", &TPanelValues::nbOffsetDist1},
      {"nbLineLength1", &TPanelValues::nbLineLength1},
      {"nbEllipseXlen1", &TPanelValues::nbEllipseXlen1},
      {"nbEllipseYlen1", &TPanelValues::nbEllipseYlen1},
      {"nbCenterLineLength1", &TPanelValues::nbCenterLineLength1},
      {"nbRectWidth1", &TPanelValues::nbRectWidth1},
      {"nbRectHeight1", &TPanelValues::nbRectHeight1},
      {"nbMarkingDistance1", &TPanelValues::nbMarkingDistance1},
      {"nbFixedPitchLen1", &TPanelValues::FixedPitchLen},
      {"nbMarkLen1", &TPanelValues::nbMarkLen1},
      {"nbDim_Gap1", &TPanelValues::DimGapMm},
      {"nbTextRadius1", &TPanelValues::nbTextRadius1},
      {"nbNotchDepth1", &TPanelValues::NotchDepth},
      {"nbRforArc1", &TPanelValues::nbRforArc1},
      {"nbR", &TPanelValues::nbR},
      {"nbFontSize", &TPanelValues::TextFontSize},
      {"nbDMS_FontSize", &TPanelValues::DimFontSize},
  };
  for (const auto &[name, field] : ribbonBoxes) {
    auto *box = window->findChild<TNumberBox *>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    // The pitch box takes a pitch with "Fixed Pitch", the second diameter with the first.
    QAbstractButton *enabling = std::string(name) == "nbFixedPitchLen1" ? static_cast<QAbstractButton *>(
                                                                               window->findChild<QRadioButton *>(QStringLiteral("rbFixedPitch")))
                                : std::string(name) == "nbEllipseYlen1" ? ribbon.chkEllipseXlen
                                                                        : nullptr;
    rows.push_back({name,
                    [this, box, enabling] {
                      showRibbonPageOf(box);
                      if (enabling && !enabling->isChecked()) clickButton(enabling);
                      return box;
                    },
                    [] {}, [&panel, field = field] { return double(panel.*field); }, beside});
  }
  // Every length box of the ribbon is in the table, except the tracing image's place.
  for (TNumberBox *box : ribbon.lengthBoxes()) {
    const std::string name = box->objectName().toStdString();
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TLengthBoxRow &r) { return r.name == name; });
    EXPECT_TRUE(listed || name == "nbBackdropX1" || name == "nbBackdropY1") << name;
  }

  // The small length dialogs: what their callers read is the box in millimetres.
  const auto lengthDialogRow = [&](TLengthDialog *dialog, TNumberBox *box, std::function<void()> choose = {}) {
    rows.push_back({box->objectName().toStdString(),
                    [this, dialog, box, choose] {
                      dialog->setUnitMode(editor().options());
                      if (choose) choose();
                      dialog->show();
                      settle();
                      return box;
                    },
                    [] {}, [dialog, box] { return dialog->boxMm(box); }, beside});
  };
  auto *move = new TfrmMoveOrCopy(window.get());
  lengthDialogRow(move, move->nbDistanceX);
  lengthDialogRow(move, move->nbDistanceY);
  auto *size = new TfrmChangeShapeSize(window.get());
  using TTab = TfrmChangeShapeSize::TTab;
  lengthDialogRow(size, size->nbLineLength, [size] { size->showTab(TTab::LineLength); });
  lengthDialogRow(size, size->nbEllipseXlen, [size] { size->showTab(TTab::Ellipse); });
  lengthDialogRow(size, size->nbArcRadius, [size] { size->showTab(TTab::Arc); });
  auto *stretch = new TfrmLengthAdjustDialog(window.get());
  stretch->rbUseLength->setChecked(true);
  lengthDialogRow(stretch, stretch->nbLength);

  // The pricking-iron toolbox, made afresh for each showing as its command does, its
  // first iron group clicked; what it applies reaches that group's iron.
  for (const char *name : {"nbWidth1", "nbHeight1", "nbPitch1"}) {
    auto toolbox = std::make_shared<QPointer<TfrmChangeStitchingHoleType>>();
    const auto field = [name](const TPrickingIron &iron) {
      return double(std::string(name) == "nbWidth1" ? iron.Width : std::string(name) == "nbHeight1" ? iron.Height : iron.Pitch);
    };
    rows.push_back({name,
                    [this, toolbox, name] {
                      if (*toolbox) delete toolbox->data();
                      *toolbox = new TfrmChangeStitchingHoleType(editor(), window.get());
                      (*toolbox)->setUnitMode(editor().options());
                      (*toolbox)->fillList();
                      (*toolbox)->show();
                      settle();
                      QListWidget *list = (*toolbox)->lbPrickingIronGroups;
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                        list->visualItemRect(list->item(0)).center());
                      settle();
                      return (*toolbox)->findChild<TNumberBox *>(QString::fromLatin1(name));
                    },
                    [toolbox] { (*toolbox)->copyControlsToIron(*(*toolbox)->getSelectedGroup()->PrickingIron); },
                    [toolbox, field] { return field(*(*toolbox)->getSelectedGroup()->PrickingIron); }, beside});
  }

  // The options dialog's search distance, filled from the settings and applied by OK.
  auto *options = new TfrmOptions(window.get());
  rows.push_back({"nbBoxStitchDistance",
                  [this, options] {
                    options->setValues(fillOptionsDialog(editor()));
                    options->show();
                    settle();
                    return options->nbBoxStitchDistance;
                  },
                  [this, options] {
                    applyOptionsDialog(editor(), options->values());
                    options->hide();
                  },
                  [this] { return double(editor().options().BoxStitchDistance); },
                  [options](TNumberBox *) {
                    return QList<QLabel *>{options->findChild<QLabel *>(QStringLiteral("lblBoxStitchSearchDistance"))};
                  }});

  // The export options' hole diameter, with its unit and the note on a zero blade width.
  auto *exportOptions = window->findChild<TfrmSVGExportOptions *>();
  ASSERT_NE(exportOptions, nullptr);
  rows.push_back({"nbSVGDotRadius",
                  [this, exportOptions] {
                    TSVGExportOptionsValues v = exportOptions->values();
                    fillSVGExportOptions(editor(), TExportFormat::SVG, v);
                    exportOptions->setValues(v);
                    exportOptions->show();
                    settle();
                    return exportOptions->findChild<TNumberBox *>(QStringLiteral("nbSVGDotRadius"));
                  },
                  [this, exportOptions] {
                    applySVGExportOptions(editor(), exportOptions->values());
                    exportOptions->hide();
                  },
                  [this] { return 2.0 * editor().options().SVGDotRadius; },
                  [exportOptions](TNumberBox *) {
                    return QList<QLabel *>{exportOptions->findChild<QLabel *>(QStringLiteral("Label5")),
                                           exportOptions->findChild<QLabel *>(QStringLiteral("lblSVG_BladeAsLine"))};
                  }});

  // The print preview's tile overlap.
  auto *preview = dynamic_cast<TfrmPreview *>(window->findChild<QDialog *>(QStringLiteral("frmPreview")));
  ASSERT_NE(preview, nullptr);
  rows.push_back({"nbTileOverlapLen",
                  [preview] {
                    preview->showOptions();
                    preview->show();
                    settle();
                    return preview->findChild<TNumberBox *>(QStringLiteral("nbTileOverlapLen"));
                  },
                  [preview] { preview->readBoxes(); },
                  [preview] { return preview->preview().Options.nbTileOverlapLen; },
                  [preview](TNumberBox *) {
                    return QList<QLabel *>{preview->findChild<QLabel *>(QStringLiteral("lblTilesOverlap"))};
                  }});

  // Millimetres: each box's range, and a length typed into it that lies on the inch grid.
  struct TShown {
    double min = 0, max = 0, mm = 0;
  };
  std::vector<TShown> shown(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLengthBoxRow &row = rows[i];
    SCOPED_TRACE(row.name);
    TNumberBox *box = row.open();
    ASSERT_NE(box, nullptr);
    shown[i].min = box->minimum();
    shown[i].max = box->maximum();
    // A length the box shows exactly with its decimals.
    for (double mm : {12.7, 6.35, 3.175, 2.54, 1.5875, 0.79375})
      if (mm >= box->minimum() && mm <= box->maximum() && QString::number(mm, 'f', box->decimals()).toDouble() == mm) {
        shown[i].mm = mm;
        break;
      }
    ASSERT_GT(shown[i].mm, 0);
    for (QLabel *l : row.labels(box)) {
      ASSERT_NE(l, nullptr);
      EXPECT_TRUE(namesUnit(l->text(), false)) << l->text().toStdString();
    }
    typeInto(box, QString::number(shown[i].mm, 'g', 10));
    row.apply();
    EXPECT_NEAR(row.heldMm(), shown[i].mm, 1e-4);
  }

  // Inches: the length shows divided by 25.4, a typed inch value reaches the program
  // times 25.4, the labels say "in".
  chooseUnit(true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLengthBoxRow &row = rows[i];
    SCOPED_TRACE(row.name);
    TNumberBox *box = row.open();
    const double inches = row.heldMm() / kMmPerInch;
    EXPECT_NEAR(box->Value(), inches, 1e-6);
    EXPECT_NEAR(shown[i].mm / kMmPerInch, inches, 1e-6);
    EXPECT_EQ(box->Text(), QString::number(inches, 'f', box->decimals()));
    for (QLabel *l : row.labels(box)) EXPECT_TRUE(namesUnit(l->text(), true)) << l->text().toStdString();
    const double typed = inches / 2;
    EXPECT_LE(box->minimum(), typed);
    EXPECT_GE(box->maximum(), inches);
    typeInto(box, QString::number(typed, 'g', 10));
    row.apply();
    EXPECT_NEAR(row.heldMm(), typed * kMmPerInch, 1e-4);
    EXPECT_NEAR(box->Value(), typed, 1e-9);
  }

  // Back in millimetres every range holds the same lengths as before.
  chooseUnit(false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TLengthBoxRow &row = rows[i];
    SCOPED_TRACE(row.name);
    TNumberBox *box = row.open();
    EXPECT_DOUBLE_EQ(box->minimum(), shown[i].min);
    EXPECT_DOUBLE_EQ(box->maximum(), shown[i].max);
    for (QLabel *l : row.labels(box)) EXPECT_TRUE(namesUnit(l->text(), false)) << l->text().toStdString();
  }
}

// The Diamond 4mm iron's pitch in inches, and a smaller pitch typed into the box pricks
// with it.
TEST_F(InchMode, ThePitchBoxShowsTheIronsPitchAndTakesATypedInchPitch) {
  chooseUnit(true);
  chooseTool(TTool::Stitch);
  auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("tvPrickingIrons"));
  const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("Diamond 4mm(1)"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  tree->scrollToItem(found.front());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found.front()).center());
  settle();
  EXPECT_EQ(editor().tool().FSelectedPrickingIron->Name, "Diamond 4mm");

  auto *pitch = window->findChild<TNumberBox *>(QStringLiteral("nbFixedPitchLen1"));
  showRibbonPageOf(pitch);
  EXPECT_EQ(pitch->Text().toStdString(), "0.157480");
  EXPECT_EQ(labelRightOf(pitch)->text().toStdString(), "in");

  auto *fixed = window->findChild<QRadioButton *>(QStringLiteral("rbFixedPitch"));
  QTest::mouseClick(fixed, Qt::LeftButton, Qt::NoModifier, QPoint(8, fixed->height() / 2));
  settle();
  EXPECT_TRUE(fixed->isChecked());
  typeInto(pitch, QStringLiteral("0.16"));
  EXPECT_NEAR(editor().panel().FixedPitchLen, 0.16 * kMmPerInch, 1e-4);
  EXPECT_EQ(pitch->Text().toStdString(), "0.160000");
}

// What typed texts give in a length box (and, for comparison, in an angle box and in
// millimetres), typed into the focused box or into the overlay editor a click lays over
// it.
TEST_F(InchMode, TypedTextsGiveTheirValueOrAreHeldAtTheLimit) {
  struct Case {
    bool inches;
    const char *box;
    bool overlay;  // typed into the overlay editor of a click
    const char *text;
    double shown;             // the box's value in its unit
    const char *message;      // the status line's limit, or none
  };
  const Case cases[] = {
      {true, "nbLineLength1", false, "1 1/2", 1.5, nullptr},
      {true, "nbLineLength1", false, "3 3/4", 3.75, nullptr},
      {true, "nbLineLength1", false, "2 3/8+1", 3.375, nullptr},
      {true, "nbLineLength1", true, "1 1/2", 1.5, nullptr},
      {true, "nbLineLength1", true, "3 3/4", 3.75, nullptr},
      {true, "nbRectWidth1", false, "44", 1000 / kMmPerInch, "39.370079 in"},
      {true, "nbRectWidth1", true, "44", 1000 / kMmPerInch, "39.370079 in"},
      {true, "nbRectHeight1", false, "1 1/2", 1.5, nullptr},
      {true, "nbLineAngle", false, "1 1/2", 5.5, nullptr},
      {true, "nbLineAngle", false, "400", 360, "360.00"},
      {false, "nbLineLength1", false, "1 1/2", 5.5, nullptr},
      {false, "nbLineLength1", false, "1 000", 1000, nullptr},  // inches refuse it: see below
      {false, "nbRectWidth1", false, "1200", 1000, "1000.00 mm"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.box) + " \"" + c.text + "\"" + (c.inches ? " in" : " mm") + (c.overlay ? " overlay" : ""));
    if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
    auto *box = window->findChild<TNumberBox *>(QString::fromLatin1(c.box));
    showRibbonPageOf(box);
    const QString status = typeAfterEmptyingTheStatusLine(box, QString::fromUtf8(c.text), c.overlay);
    EXPECT_NEAR(box->Value(), c.shown, 1e-6);
    if (c.message) {
      EXPECT_TRUE(status.contains(QString::fromUtf8(c.message))) << status.toStdString();
    } else {
      EXPECT_FALSE(status.contains(QStringLiteral("limit"))) << status.toStdString();
    }
  }
  // The 44 in belt in Move or copy's X: held at the limit, said on the status line.
  chooseUnit(true);
  auto *move = new TfrmMoveOrCopy(window.get());
  move->setUnitMode(editor().options());
  move->show();
  settle();
  window->lblStatus->clear();
  editor().ui().endHeldStatusText();
  typeInto(move->nbDistanceX, QStringLiteral("44"));
  EXPECT_NEAR(move->boxMm(move->nbDistanceX), 1000, 1e-4);
  EXPECT_TRUE(window->lblStatus->text().contains(QStringLiteral("39.370079 in"))) << window->lblStatus->text().toStdString();
}

// A loop click of the Stitching tool on an outline that does not close: the status line
// names the place where it opens (or where every way comes back) in the unit shown, with
// the unit, as the pointer's position is given. Points on the inch grid sit at odd eighths
// of an inch, which single precision holds a little off (9.525 mm is held as 9.52499962,
// shown as 9.52 mm); the millimetre points lie off the inch grid.
TEST_F(InchMode, ALoopClickOnAnOpenOutlineNamesThePlaceInTheUnitShown) {
  const auto eighths = [](int n) { return float(n * 25.4 / 8.0); };
  struct Layout {
    const char *name;
    std::vector<std::pair<TPointF, TPointF>> lines;
    TPointF click;
  };
  // A square with a tail on its corner and one more line before the tail: every way on from
  // the tail comes back to the corner.
  const auto tailed = [](TPointF c) {
    const TPointF dx(10, 0), dy(0, 10);
    return std::vector<std::pair<TPointF, TPointF>>{
        {c, c + dx}, {c + dx, c + dx + dy}, {c + dx + dy, c + dy}, {c + dy, c}, {c - dx, c}, {c - dx - dx, c - dx}};
  };
  const TPointF inchCorner(eighths(11), eighths(3));
  const Layout layouts[] = {
      {"an L starting free at (5/8, 3/8) in",
       {{{eighths(5), eighths(3)}, {eighths(13), eighths(3)}}, {{eighths(13), eighths(3)}, {eighths(13), eighths(11)}}},
       {eighths(9), eighths(3)}},
      {"an L starting free at (10, 20) mm", {{{10, 20}, {40, 20}}, {{40, 20}, {40, 45}}}, {25, 20}},
      {"a tail on a square's corner at (1 3/8, 3/8) in", tailed(inchCorner), inchCorner - TPointF(5, 0)},
  };
  struct Case {
    bool inches;
    int layout;
    const char *message;
  };
  const Case cases[] = {
      {false, 0, "No closed loop here: the outline is open at (15.88 mm, 9.52 mm)."},
      {false, 1, "No closed loop here: the outline is open at (10.00 mm, 20.00 mm)."},
      {false, 2, "No closed loop here: the outline through this shape comes back to (34.92 mm, 9.52 mm) without closing."},
      {true, 0, "No closed loop here: the outline is open at (5/8 in, 3/8 in)."},
      {true, 1, "No closed loop here: the outline is open at (0.393701 in, 0.787402 in)."},
      {true, 2, "No closed loop here: the outline through this shape comes back to (1 3/8 in, 3/8 in) without closing."},
  };
  for (const Case &c : cases) {
    const Layout &layout = layouts[c.layout];
    SCOPED_TRACE(std::string(layout.name) + (c.inches ? ", inches" : ", millimetres"));
    if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
    editor().doc().clear();
    for (const auto &[a, b] : layout.lines) addLine(a, b);
    window->refreshCanvas();
    chooseTool(TTool::Stitch);
    editor().ui().endHeldStatusText();
    window->lblStatus->clear();
    clickDrawing(layout.click);
    EXPECT_EQ(window->lblStatus->text().toStdString(), c.message);
    EXPECT_EQ(editor().tool().FStitchingCount, 0);
  }
}

// An iron of 0.3 mm made in millimetres keeps its pitch when it is renamed in inches: the
// toolbox's pitch box, whose inch range starts at 1/64 in, shows the pitch with as many
// decimals as reading it back takes, a click into the box and out again changes nothing,
// and Apply writes the pitch as it was. A pitch typed below 1/64 in is held there, and
// the status line says so.
TEST_F(InchMode, AnIronsPitchTheUserDidNotTypeIsKeptWhenTheIronIsAppliedInInches) {
  chooseTool(TTool::Stitch);
  auto *open = window->findChild<QPushButton *>(QStringLiteral("btnOpenPrickingToolbox"));
  ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
  const auto groups = [this]() -> const TPrickingIronGroups & { return editor().prickingIronFile().groups(); };
  // Clicked into (the overlay editor of a number box), all of its text replaced by the
  // typed text, and Return when asked.
  const auto typeAt = [](QWidget *target, const QString &text, bool enter) {
    QTest::mouseClick(target, Qt::LeftButton);
    settle();
    QWidget *focus = QApplication::focusWidget();
    if (!focus) return;
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
    if (enter) QTest::keyClick(focus, Qt::Key_Return);
    settle();
  };
  // Opens the toolbox with its button; `drive` runs on it, then OK closes it. The events
  // `drive` lets run reach the offer of the dialog again: it is driven once.
  const auto withToolbox = [&](std::function<void(TfrmChangeStitchingHoleType &)> drive) {
    bool driven = false;
    whenModal([&](QWidget *modal) {
      auto *dialog = qobject_cast<TfrmChangeStitchingHoleType *>(modal);
      if (!dialog || driven) return false;
      driven = true;
      drive(*dialog);
      if (dialog->isVisible()) QTest::mouseClick(dialog->Button1, Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();
      return true;
    });
    QTest::mouseClick(open, Qt::LeftButton);
    settle();
    EXPECT_TRUE(driven);
  };
  const auto selectIron = [&groups](TfrmChangeStitchingHoleType &dialog, const QString &name) {
    QListWidget *list = dialog.lbPrickingIronGroups;
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.front()).center());
    settle();
    ASSERT_EQ(dialog.getSelectedGroup(), groups().back().get());
  };

  // Made in millimetres.
  withToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    QTest::mouseClick(dialog.btnCreateNewGroup, Qt::LeftButton);
    settle();
    typeAt(dialog.edPrickingIronName, QStringLiteral("Fine"), false);
    typeAt(dialog.nbPitch1->editor(), QStringLiteral("0.3"), true);
    QTest::mouseClick(dialog.btnPTB_ApplyChange, Qt::LeftButton);
  });
  ASSERT_EQ(groups().back()->PrickingIron->Name, "Fine");
  ASSERT_EQ(groups().back()->PrickingIron->Pitch, 0.3f);

  // Renamed in inches.
  chooseUnit(true);
  withToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    selectIron(dialog, QStringLiteral("Fine"));
    const QString shown = dialog.nbPitch1->Text();
    EXPECT_EQ(shown.toStdString(), "0.011811024");
    // The text read back in millimetres is the pitch held in single precision.
    EXPECT_EQ(float(shown.toDouble() * kMmPerInch), 0.3f) << shown.toStdString();
    EXPECT_DOUBLE_EQ(dialog.nbPitch1->Min(), 1.0 / 64);  // the limit of typed pitches
    // Clicked into and out of again without typing.
    QTest::mouseClick(dialog.nbPitch1->editor(), Qt::LeftButton);
    settle();
    typeAt(dialog.edPrickingIronName, QStringLiteral("Fine 0.3"), false);
    EXPECT_EQ(dialog.nbPitch1->Text(), shown);
    QTest::mouseClick(dialog.btnPTB_ApplyChange, Qt::LeftButton);
    settle();
  });
  EXPECT_EQ(groups().back()->PrickingIron->Name, "Fine 0.3");
  EXPECT_EQ(groups().back()->PrickingIron->Pitch, 0.3f);
  EXPECT_FALSE(window->lblStatus->text().contains(QStringLiteral("limit"))) << window->lblStatus->text().toStdString();

  // A pitch typed below the box's range is held at its limit, with the message.
  withToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    selectIron(dialog, QStringLiteral("Fine 0.3"));
    editor().ui().endHeldStatusText();
    typeAt(dialog.nbPitch1->editor(), QStringLiteral("0.01"), true);
    EXPECT_DOUBLE_EQ(dialog.nbPitch1->Value(), 1.0 / 64);
    EXPECT_EQ(dialog.nbPitch1->Text().toStdString(), "0.015625");
    EXPECT_TRUE(window->lblStatus->text().contains(QStringLiteral("held at its limit, 0.015625 in")))
        << window->lblStatus->text().toStdString();
    QTest::mouseClick(dialog.btnPTB_ApplyChange, Qt::LeftButton);
    settle();
  });
  EXPECT_EQ(groups().back()->PrickingIron->Pitch, float(kMmPerInch / 64));
}

// A blank between two numbers that form no mixed number, typed into an inch length box:
// refused with the box's error for a text that is not arithmetic, the value kept; the
// mixed numbers still read as their sums, and a millimetre box still drops the blank.
TEST_F(InchMode, ABlankBetweenNumbersThatFormNoMixedNumberIsRefused) {
  struct Case {
    bool inches;
    bool overlay;  // typed into the overlay editor of a click
    const char *text;
    double shown;  // the box's value afterwards, in its unit (kept: the value before)
    bool refused;
  };
  constexpr double kBefore = 2.5;  // typed into the box before each case
  const Case cases[] = {
      {true, false, "1/2 1", kBefore, true},
      {true, false, "3/4 1/2", kBefore, true},
      {true, false, "1 1/2/2", kBefore, true},
      {true, false, "1 -1/2", kBefore, true},
      {true, false, "1 1/2.5", kBefore, true},
      {true, false, "0.5 1/2", kBefore, true},
      {true, false, "1 000", kBefore, true},
      {true, true, "1/2 1", kBefore, true},
      {true, true, "0.5 1/2", kBefore, true},
      {true, true, "1 1/2.5", kBefore, true},
      {true, true, "3/4 1/2", kBefore, true},
      {true, true, "1 -1/2", kBefore, true},
      {true, true, "2+", kBefore, true},
      {false, true, "12+", kBefore, true},
      {true, false, "1 1/2", 1.5, false},
      {true, false, "3 3/4", 3.75, false},
      {true, false, "2 3/8+1", 3.375, false},
      {true, false, "2 3/8 + 1", 3.375, false},
      {true, true, "3 3/8", 3.375, false},
      {false, false, "1 000", 1000, false},
      {false, false, "1/2 1", 1.0 / 21, false},
  };
  // The line's length box, and the offset's width box, whose every change repaints the
  // drawing and so brings the ribbon in line with the panel while the user types.
  // Each box with the name the status line gives it, as its page shows it.
  const std::tuple<const char *, float TPanelValues::*, const char *> boxes[] = {
      {"nbLineLength1", &TPanelValues::nbLineLength1, "Length: "},
      {"nbOffsetDist1", &TPanelValues::nbOffsetDist1, "Offset Width: "}};
  for (const auto &[name, field, said] : boxes) {
    SCOPED_TRACE(name);
    auto *box = window->findChild<TNumberBox *>(QString::fromLatin1(name));
    showRibbonPageOf(box);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.inches ? " in" : " mm") + (c.overlay ? " overlay" : ""));
      if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
      typeInto(box, QString::number(kBefore));
      ASSERT_NEAR(box->Value(), kBefore, 1e-9);
      const QString status = typeAfterEmptyingTheStatusLine(box, QString::fromUtf8(c.text), c.overlay);
      EXPECT_NEAR(box->Value(), c.shown, 1e-9);
      EXPECT_NEAR(editor().panel().*field, c.shown * (c.inches ? kMmPerInch : 1.0), 1e-4);
      // A refused text is reported on the status line, typed into the focused box or into
      // the overlay editor, whose Return counts as Enter in the box; the box, left after
      // Enter, shows its value again.
      if (c.refused) {
        const bool blank = std::string(c.text).find('+') == std::string::npos;
        const QString named = QString::fromUtf8(said);
        EXPECT_TRUE(status.startsWith(blank ? named + QStringLiteral("A blank stands between two numbers") : named))
            << status.toStdString();
        EXPECT_EQ(box->Text().toStdString(), c.inches ? "2.500000" : "2.50");
      } else {
        EXPECT_FALSE(status.startsWith(QString::fromUtf8(said))) << status.toStdString();
      }
    }
    // Escape in the overlay editor leaves the box and what the tools read as they were,
    // whatever was typed before it.
    for (const bool inches : {true, false}) {
      SCOPED_TRACE(inches ? "Escape in" : "Escape mm");
      if ((editor().options().UnitMode == umIN) != inches) chooseUnit(inches);
      typeInto(box, QString::number(kBefore));
      typeIntoOverlay(box, QStringLiteral("1.5"), Qt::Key_Escape);
      EXPECT_NEAR(box->Value(), kBefore, 1e-9);
      EXPECT_NEAR(editor().panel().*field, kBefore * (inches ? kMmPerInch : 1.0), 1e-4);
    }
  }
}

// The held-at-limit message gives way at the next Enter in any length box, whatever that
// Enter gives: a value taken, a text refused, a value taken through the overlay editor or
// in a dialog's box; a value held again says so again.
TEST_F(InchMode, TheNextEnterInALengthBoxReplacesTheHeldAtLimitMessage) {
  chooseUnit(true);
  auto *width = window->findChild<TNumberBox *>(QStringLiteral("nbRectWidth1"));
  auto *length = window->findChild<TNumberBox *>(QStringLiteral("nbLineLength1"));
  const QString held = QStringLiteral("39.370079 in");
  const auto holdWidth = [&] {
    showRibbonPageOf(width);
    typeInto(width, QStringLiteral("44"));
    ASSERT_TRUE(window->lblStatus->text().contains(held)) << window->lblStatus->text().toStdString();
    ASSERT_TRUE(editor().ui().holdsStatusText());
  };
  const auto expectNotHeld = [&](const char *step) {
    const QString status = window->lblStatus->text();
    EXPECT_FALSE(status.contains(QStringLiteral("limit"))) << step << ": " << status.toStdString();
    EXPECT_FALSE(editor().ui().holdsStatusText()) << step;
  };

  holdWidth();
  showRibbonPageOf(length);
  typeInto(length, QStringLiteral("2"));
  EXPECT_NEAR(length->Value(), 2, 1e-9);
  expectNotHeld("a value taken");

  holdWidth();
  showRibbonPageOf(length);
  typeInto(length, QStringLiteral("1/2 1"));
  EXPECT_NEAR(length->Value(), 2, 1e-9);
  // The refusal takes the line from the held-at-limit message and is held in its turn,
  // until the user's next key or click.
  EXPECT_FALSE(window->lblStatus->text().contains(QStringLiteral("limit"))) << window->lblStatus->text().toStdString();
  EXPECT_TRUE(window->lblStatus->text().startsWith(QStringLiteral("Length: "))) << window->lblStatus->text().toStdString();
  EXPECT_TRUE(editor().ui().holdsStatusText());
  EXPECT_EQ(editor().ui().statusText(), window->lblStatus->text());

  holdWidth();
  showRibbonPageOf(length);
  typeIntoOverlay(length, QStringLiteral("1 1/2"));
  EXPECT_NEAR(length->Value(), 1.5, 1e-9);
  expectNotHeld("a value taken through the overlay editor");

  // The same box again beyond its range: held again, and said again.
  holdWidth();
  typeInto(width, QStringLiteral("45"));
  EXPECT_TRUE(window->lblStatus->text().contains(held)) << window->lblStatus->text().toStdString();
  EXPECT_TRUE(editor().ui().holdsStatusText());

  auto *move = new TfrmMoveOrCopy(window.get());
  move->setUnitMode(editor().options());
  move->show();
  settle();
  typeInto(move->nbDistanceX, QStringLiteral("1 1/2"));
  EXPECT_NEAR(move->boxMm(move->nbDistanceX), 1.5 * kMmPerInch, 1e-4);
  expectNotHeld("a value taken in Move or copy");
  move->close();
}

// File > Import SVG File with a logo 48 mm wide: the width question names the unit shown
// and offers the width in it; the width typed into its box with real keys is read in that
// unit (an inch text that is no number is asked again).
TEST_F(InchMode, TheSvgImportAsksAndTakesTheWidthInTheUnitShown) {
  const QString file = QDir(test::testDocumentsDir()).filePath(QStringLiteral("logo48.svg"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="48mm" height="20mm" viewBox="0 0 48 20">)"
            R"(<rect x="0" y="0" width="48" height="20"/><circle cx="24" cy="10" r="6"/></svg>)");
  }
  struct Case {
    bool inches;
    QStringList typed;  // typed into the width box, one answer per question
    double widthMm;
  };
  const Case cases[] = {
      {true, {QStringLiteral("2")}, 50.8},
      {true, {QStringLiteral("1 1/2")}, 38.1},
      {true, {QStringLiteral("1/2 1"), QStringLiteral("3 3/8")}, 85.725},
      {false, {QStringLiteral("2")}, 2},
      {false, {QStringLiteral("50.8")}, 50.8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.typed.join(QStringLiteral(" / ")) + (c.inches ? QStringLiteral(" in") : QStringLiteral(" mm"))).toStdString());
    if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
    clearDocumentShapes(editor());
    ASSERT_EQ(editor().doc().PathList().Count(), 0);

    // Each width question gets the next answer, typed into its focused box.
    QStringList prompts, offers;
    int asked = 0;
    QElapsedTimer waitedForFocus;
    const QStringList unexpected = test::answerSvgImportDialogs(
        window.get(), file,
        [&](QInputDialog &input) {
          auto *text = qobject_cast<QLineEdit *>(QApplication::focusWidget());
          if (text == nullptr || !input.isAncestorOf(text)) {
            // The user types once the box has the keyboard focus.
            if (!waitedForFocus.isValid()) waitedForFocus.start();
            if (!waitedForFocus.hasExpired(test::kEventDeadlineMs)) return;
            ADD_FAILURE() << "the width box never took the keyboard focus";
            input.reject();
            return;
          }
          waitedForFocus.invalidate();
          prompts << input.labelText();
          offers << text->text();
          if (asked >= c.typed.size()) {
            ADD_FAILURE() << "asked once more";
            input.reject();
            return;
          }
          QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(text, c.typed[asked++]);
          QTest::keyClick(text, Qt::Key_Return);
        },
        [this] { window->findAction(QStringLiteral("actImportSVG"))->trigger(); });
    settle();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(asked, c.typed.size());
    const QString prompt = c.inches ? QStringLiteral("Specify the width of the SVG import in in")
                                    : QStringLiteral("Specify the width of the SVG import in mm");
    EXPECT_EQ(prompts, QStringList(int(c.typed.size()), prompt));
    EXPECT_EQ(offers, QStringList(int(c.typed.size()), c.inches ? QStringLiteral("1.889764") : QStringLiteral("48")));

    ASSERT_GT(editor().doc().PathList().Count(), 0);
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    for (const TQN_Path *shape : editor().doc().PathList()) {
      const TRectF box = shape->Data().GetBounds();
      left = std::min(left, box.Left);
      right = std::max(right, box.Right);
    }
    EXPECT_NEAR(right - left, c.widthMm, 2e-5 * c.widthMm);
  }
}

}  // namespace inch_mode_test
}  // namespace quillon
