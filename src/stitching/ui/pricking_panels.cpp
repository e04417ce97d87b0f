/*
 * Connects the pricking controls and the iron tree to the editor, which holds the real values. In
 * the ribbon a user's change goes through change(), which runs the matching command and then calls
 * sync() to write the editor's state back into the widgets; FSyncing stops those writes from being
 * taken for user input. The tree works alike: a click on a prong count selects the iron and sync()
 * marks the item in use. Code that changes these values elsewhere has to call sync() for the
 * widgets to follow.
 */
#include "stitching/ui/pricking_panels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/options.h"
#include "shell/setting_ranges.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_rows.h"
#include "shell/ui/widget_names.h"
#include "model/pricking_iron_store.h"
#include "stitching/stitch_simulation_commands.h"
#include "stitching/stitch_state.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

constexpr int kGroupRole = Qt::UserRole;    // the item's group (a pointer)
constexpr int kTagRole = Qt::UserRole + 1;  // 0 for a group item, the prong count below it

// The phrase of a key, or the English text while the dictionary has none.
QString phrase(const TEditor &editor, const char *key, const char *english) {
  // An empty translation is the sign that the key has no phrase.
  const QString text = editor.tr(QString::fromLatin1(key));
  return text.isEmpty() ? QString::fromUtf8(english) : text;
}

TNumberBox *numberBox(QWidget *parent, const char *name, double minimum, double maximum, int decimals,
                      bool holdsLength) {
  // The decimals are set before the range because a Qt spin box rounds its limits to the decimals
  // in force. With keyboard tracking off, typing 12 reports 12 when the entry is done and not 1
  // first.
  auto *box = named(new TNumberBox(parent, holdsLength), name);
  box->setDecimals(decimals);
  box->setRange(minimum, maximum);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setKeyboardTracking(false);
  return box;
}

// The item holds only the group's address and does not keep the group alive. After a group is
// removed, the tree must be synced before its item is used again.
TPrickingIronGroup *groupOf(const QTreeWidgetItem *item) {
  return reinterpret_cast<TPrickingIronGroup *>(item->data(0, kGroupRole).value<quintptr>());
}

// Keeps widget signals quiet while sync() writes the editor's values into them.
class TSyncGuard {
 public:
  // The destructor clears the flag even when sync() is left by an exception. It writes false and
  // not the earlier value, so two guards must not be nested on one flag.
  explicit TSyncGuard(bool &flag) : FFlag(flag) { FFlag = true; }
  ~TSyncGuard() { FFlag = false; }

 private:
  bool &FFlag;
};

}  // namespace

// ---------------------------------------------------------------------------------
// The pricking tab

TPrickingRibbon::TPrickingRibbon(TEditor &editor, QWidget *page) : QObject(page), FEditor(editor) {
  // Each control is created with `page` as its Qt parent, so the page deletes them and the
  // pointers kept here need no cleanup.
  chkInverted = named(new QCheckBox(phrase(editor, "chkInverted", "Reverse"), page), "chkInverted");
  lblAutoPrickingMode =
      named(new QLabel(phrase(editor, "lblAutoPrickingMode", "Auto Pricking Mode:"), page), "lblAutoPrickingMode");
  rbFixedPitch = named(new QRadioButton(phrase(editor, "rbFixedPitch", "Fixed Pitch:"), page), "rbFixedPitch");
  nbFixedPitchLen1 = numberBox(page, "nbFixedPitchLen1", kFixedPitchMin, kFixedPitchMax, 3, true);
  lblFixedPitchUnit = named(new QLabel(QStringLiteral("mm"), page), "lblFixedPitchUnit");
  rbAutoPitchAdjust =
      named(new QRadioButton(phrase(editor, "rbAutoPitchAdjust", "Auto Pitch"), page), "rbAutoPitchAdjust");
  rbSetNumOfHoles = named(new QRadioButton(phrase(editor, "rbSetNumOfHoles", "Set # of holes:"), page), "rbSetNumOfHoles");
  nbNumOfStitchingHoles = numberBox(page, "nbNumOfStitchingHoles", 3.0, 1000.0, 0, false);
  lblCornerMode = named(new QLabel(phrase(editor, "lblCornerMode", "Jnt.Mode:"), page), "lblCornerMode");
  cmbCornerMode = named(new QComboBox(page), "cmbCornerMode");
  // The position in this list is the value passed to cmbCornerModeChange(), and sync() takes
  // position 0 as the mode that uses the angle. Reordering the entries changes their meaning, and
  // the key list below must stay in the same order.
  cmbCornerMode->addItems({phrase(editor, "cmbCornerMode_0", "SmartCorner"),
                           phrase(editor, "cmbCornerMode_1", "AllJunctions"),
                           phrase(editor, "cmbCornerMode_2", "Uniform")});
  cmbCornerMode->setProperty(kItemKeysProperty,
                             QStringList{QStringLiteral("cmbCornerMode_0"), QStringLiteral("cmbCornerMode_1"),
                                         QStringLiteral("cmbCornerMode_2")});
  lblCornerAngle = named(new QLabel(phrase(editor, "lblCornerAngle", "Thresh:"), page), "lblCornerAngle");
  nbCornerAngle = numberBox(page, "nbCornerAngle", kCornerAngleThreshold.Min, kCornerAngleThreshold.Max, 0, false);
  chkReduceOneBlade =
      named(new QCheckBox(phrase(editor, "chkReduceOneBlade", "Reduce 1 Blade"), page), "chkReduceOneBlade");
  chkShowStitchPattern =
      named(new QCheckBox(phrase(editor, "chkShowStitchPattern", "Show Stitches:"), page), "chkShowStitchPattern");
  chkShowEvenStitches =
      named(new QCheckBox(phrase(editor, "chkShowEvenStitches", "Even"), page), "chkShowEvenStitches");
  chkShowOddStitches = named(new QCheckBox(phrase(editor, "chkShowOddStitches", "Odd"), page), "chkShowOddStitches");

  // The group makes the three pitch buttons exclusive, so checking one unchecks the one before.
  auto *pitchGroup = named(new QButtonGroup(this), "prick_pitch");
  for (QRadioButton *b : {rbFixedPitch, rbAutoPitchAdjust, rbSetNumOfHoles}) pitchGroup->addButton(b);

  // Rows that follow the page's width, so that every control shows without scrolling
  // beside the palette and the pricking-iron panel on a screen 1366 px wide in every
  // language: the pitch first, the corners and the stitch display from a new row.
  auto *rows = new TRibbonFlow(page, 4);
  rows->addGroup({chkInverted});
  rows->addGroup({lblAutoPrickingMode, rbFixedPitch, nbFixedPitchLen1, lblFixedPitchUnit});
  rows->addGroup({rbAutoPitchAdjust});
  rows->addGroup({rbSetNumOfHoles, nbNumOfStitchingHoles});
  rows->newSection();
  rows->addGroup({lblCornerMode, cmbCornerMode, lblCornerAngle, nbCornerAngle});
  rows->addGroup({chkReduceOneBlade});
  rows->addGroup({chkShowStitchPattern, chkShowEvenStitches, chkShowOddStitches});
  HookNumberBoxes({nbFixedPitchLen1, nbNumOfStitchingHoles, nbCornerAngle});
  // Enter evaluates the arithmetic typed into the box (or into the overlay editor over it)
  // as in the other boxes of the ribbon and leaves the box to the drawing; a text that is
  // not arithmetic keeps the value and is reported on the status line.
  for (TNumberBox *box : {nbFixedPitchLen1, nbNumOfStitchingHoles, nbCornerAngle}) {
    box->setLeavesOnEnter(true);
    connect(box, &TNumberBox::enterPressed, this,
            [this, box] { change("nbLineLength1KeyDown", [&] { box->evaluateTextOrTell(); }); });
  }

  connect(chkInverted, &QCheckBox::toggled, this,
          [this](bool on) { change("chkInvertedChange", [&] { chkInvertedChange(FEditor, on); }); });
  const auto pitchButton = [this](QRadioButton *button, TPitchMode mode, const char *what) {
    connect(button, &QRadioButton::toggled, this, [this, mode, what](bool on) {
      // Picking a button fires toggled twice, once for the button going off and once for the one
      // going on. Acting only on the latter runs the pitch command once for each pick.
      if (on) change(what, [&] { prickPitchChange(FEditor, mode); });
    });
  };
  pitchButton(rbFixedPitch, TPitchMode::Fixed, "rbFixedPitchChange");
  pitchButton(rbAutoPitchAdjust, TPitchMode::Auto, "rbAutoPitchAdjustChange");
  pitchButton(rbSetNumOfHoles, TPitchMode::NumOfHoles, "rbSetNumOfHolesChange");
  // The signal's own number is ignored because it is in the unit the box shows, while the command
  // takes millimetres.
  connect(nbFixedPitchLen1, &QDoubleSpinBox::valueChanged, this, [this] {
    change("nbFixedPitchLen1Change", [&] {
      nbFixedPitchLen1Change(FEditor, float(GetNumberBoxMm(*nbFixedPitchLen1, FEditor.options().UnitMode)));
    });
  });
  connect(nbNumOfStitchingHoles, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    // The box shows whole numbers but reports a double. Rounding, not cutting off, makes a value
    // such as 11.9999 count as 12.
    change("nbNumOfStitchingHolesChange", [&] { nbNumOfStitchingHolesChange(FEditor, int(std::lround(v))); });
  });
  connect(cmbCornerMode, &QComboBox::currentIndexChanged, this,
          [this](int index) { change("cmbCornerModeChange", [&] { cmbCornerModeChange(FEditor, index); }); });
  connect(nbCornerAngle, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { change("nbCornerAngleChange", [&] { nbCornerAngleChange(FEditor, float(v)); }); });
  connect(chkReduceOneBlade, &QCheckBox::toggled, this,
          [this](bool on) { change("chkReduceOneBladeChange", [&] { chkReduceOneBladeChange(FEditor, on); }); });
  // The three stitch-display boxes share one change event.
  const auto stitchBox = [this](QCheckBox *box, bool TPanelValues::*field) {
    // The field is written before the shared handler runs, because that handler is not told which
    // box changed and has only the panel to read it from.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      change("chkShowStitchPatternChange", [&] {
        FEditor.panel().*field = on;
        chkShowStitchPatternChange(FEditor);
      });
    });
  };
  stitchBox(chkShowStitchPattern, &TPanelValues::ShowStitchPattern);
  stitchBox(chkShowEvenStitches, &TPanelValues::chkShowEvenStitches);
  stitchBox(chkShowOddStitches, &TPanelValues::chkShowOddStitches);
  // Comes after the connections, yet starts no command: FSyncing is set while the first values go
  // in.
  sync();
}

// The path of every user change in this tab. While sync() is writing, the signals it causes end at
// the first line; without that each write would run a command, which would call sync() again.
// After a real change sync() shows what the editor now holds, so a value the command adjusted
// appears in its adjusted form.
template <class Body>
void TPrickingRibbon::change(const char *what, Body &&body) {
  if (FSyncing) return;
  guarded(editorUiOf(chkInverted), what, std::forward<Body>(body));
  sync();
}

void TPrickingRibbon::sync() {
  const TSyncGuard guard(FSyncing);
  const TPanelValues &panel = FEditor.panel();
  chkInverted->setChecked(FEditor.tool().FIsInvertedStitchMode);
  // Qt ignores unchecking the checked button of an exclusive group. Going from Fixed to Auto, this
  // line therefore has no effect, and checking rbAutoPitchAdjust on the next line is what clears
  // rbFixedPitch.
  rbFixedPitch->setChecked(panel.PitchMode == TPitchMode::Fixed);
  rbAutoPitchAdjust->setChecked(panel.PitchMode == TPitchMode::Auto);
  rbSetNumOfHoles->setChecked(panel.PitchMode == TPitchMode::NumOfHoles);
  // A pitch or a hole count can be typed only in the mode that uses it; in Auto both boxes are
  // disabled.
  nbFixedPitchLen1->setEnabled(panel.PitchMode == TPitchMode::Fixed);
  nbNumOfStitchingHoles->setEnabled(panel.PitchMode == TPitchMode::NumOfHoles);
  const TLengthFormatSettings &format = FEditor.options().LengthFormatSettings;
  // The pitch box's range, digits and step follow the unit as the ribbon's length boxes do.
  FollowLengthUnit({nbFixedPitchLen1}, format);
  // Read after FollowLengthUnit(), so that the label names the unit the box has just been given.
  // The value follows last, when range and digits already fit that unit and do not clip or round
  // it by the old ones.
  lblFixedPitchUnit->setText(LengthUnitText(nbFixedPitchLen1->LengthUnit()));
  // A box with the focus is left alone, since the user may be in the middle of typing and a write
  // would replace the text. The same holds for the hole count and the corner angle.
  if (!nbFixedPitchLen1->hasFocus()) SetNumberBoxFromMm(panel.FixedPitchLen, nbFixedPitchLen1, format);
  if (!nbNumOfStitchingHoles->hasFocus()) nbNumOfStitchingHoles->setValue(panel.NumOfStitchingHoles);
  cmbCornerMode->setCurrentIndex(panel.CornerModeIndex);
  // The angle threshold can be edited only in the first corner mode.
  const bool smartCorner = panel.CornerModeIndex == 0;
  nbCornerAngle->setEnabled(smartCorner);
  lblCornerAngle->setEnabled(smartCorner);
  if (!nbCornerAngle->hasFocus()) nbCornerAngle->setValue(panel.CornerAngle);
  chkReduceOneBlade->setChecked(panel.ReduceOneBlade);
  // Comes from the options, unlike the two boxes below, which come from the panel. Code that
  // switches the stitch display must set the option for this box to follow.
  chkShowStitchPattern->setChecked(FEditor.options().ShowStitchPattern);
  chkShowEvenStitches->setChecked(panel.chkShowEvenStitches);
  chkShowOddStitches->setChecked(panel.chkShowOddStitches);
}

// ---------------------------------------------------------------------------------
// The iron tree

TPrickingIronTree::TPrickingIronTree(TEditor &editor, QWidget *page) : QObject(page), FEditor(editor) {
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(2, 2, 2, 2);
  tvPrickingIrons = named(new QTreeWidget(page), "tvPrickingIrons");
  tvPrickingIrons->setHeaderHidden(true);
  tvPrickingIrons->setColumnCount(1);
  // Sends the tree's events through eventFilter() first, which is where its key presses are
  // redirected.
  tvPrickingIrons->installEventFilter(this);
  column->addWidget(tvPrickingIrons);
  connect(tvPrickingIrons, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
    guarded(editorUiOf(tvPrickingIrons), "ClickedPrickingIron", [&] { ClickedPrickingIron(item); });
  });
  sync();
}

void TPrickingIronTree::fillPrickingIronTree() {
  // Deletes every item, so item pointers held from before are invalid afterwards, and the expanded
  // and current states are lost. That is why sync() calls this only when the groups have changed.
  tvPrickingIrons->clear();
  for (const TIronTreeItem &g : prickingIronTreeItems(FEditor.prickingIronFile().groups())) {
    auto *top = new QTreeWidgetItem(tvPrickingIrons, {g.Text});
    top->setData(0, kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(g.Group)));
    // Tag 0 tells ClickedPrickingIron() that this is a group heading and not a prong count.
    top->setData(0, kTagRole, 0);
    for (const TIronTreeItem &p : g.Children) {
      auto *child = new QTreeWidgetItem(top, {p.Text});
      child->setData(0, kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(p.Group)));
      child->setData(0, kTagRole, p.Tag);
    }
  }
}

void TPrickingIronTree::sync() {
  // The groups as they stand: their addresses and item texts.
  std::vector<QString> shown;
  for (const TIronTreeItem &g : prickingIronTreeItems(FEditor.prickingIronFile().groups())) {
    // One line per group serves as its fingerprint: a group at address 4096 with text "A" and
    // counts 1, 2 and 4 gives "4096 A|1|2|4". A renamed, moved, added or removed group, or a
    // changed count, makes the list differ from FShown.
    QString line = QString::number(reinterpret_cast<quintptr>(g.Group)) + QLatin1Char(' ') + g.Text;
    for (const TIronTreeItem &p : g.Children) line += QLatin1Char('|') + QString::number(p.Tag);
    shown.push_back(line);
  }
  if (shown != FShown) {
    FShown = std::move(shown);
    fillPrickingIronTree();
  }
  // The item of the iron and prong count in use.
  const TPrickingIron *iron = FEditor.tool().FSelectedPrickingIron;
  // With no iron selected the loop does not run, and the current item stays as it was.
  for (int i = 0; iron && i < tvPrickingIrons->topLevelItemCount(); ++i) {
    QTreeWidgetItem *top = tvPrickingIrons->topLevelItem(i);
    // Compares addresses, so two groups whose irons have equal values are still told apart.
    if (groupOf(top)->PrickingIron.get() != iron) continue;
    for (int c = 0; c < top->childCount(); ++c) {
      QTreeWidgetItem *child = top->child(c);
      if (child->data(0, kTagRole).toInt() != FEditor.tool().FSelectedNumOfBlades) continue;
      // Skipped when the item is already current; otherwise every sync would open a group again
      // that the user has just collapsed. Setting the current item does not emit itemClicked, so
      // no iron is selected a second time.
      if (tvPrickingIrons->currentItem() != child) {
        top->setExpanded(true);
        tvPrickingIrons->setCurrentItem(child);
      }
      return;
    }
  }
}

void TPrickingIronTree::ClickedPrickingIron(QTreeWidgetItem *item) {
  // A click on a count selects it at once. A click on a closed group opens it alone and selects
  // its first count, and a click on an open group does nothing.
  if (!item) return;
  TPrickingIronGroup *group = groupOf(item);
  if (!group) return;
  const int tag = item->data(0, kTagRole).toInt();
  if (tag > 0) {
    // The qualifier is needed because the member function of the same name hides the free one. The
    // sync() after it may rebuild the tree and delete `item`, so nothing touches the item from
    // there on.
    quillon::ClickedPrickingIron(FEditor, *group, tag);
    sync();
    return;
  }
  if (item->isExpanded()) return;
  // Closes the other groups first, so that only the clicked one ends up open.
  tvPrickingIrons->collapseAll();
  item->setExpanded(true);
  if (item->childCount() == 0) return;
  tvPrickingIrons->setCurrentItem(item->child(0));
  // Selects the iron just as a click on that child would. The call goes one level deep, since the
  // child's tag is its prong count and takes the branch above.
  ClickedPrickingIron(item->child(0));
}

bool TPrickingIronTree::eventFilter(QObject *watched, QEvent *event) {
  // Every key pressed in the tree is the window's, as it stands: its hot keys, the arrow
  // keys that pan and the Ctrl+arrow keys that move the selection keep working there.
  if (watched == tvPrickingIrons && event->type() == QEvent::KeyPress) {
    // If the tree were its own window, sending the event there would bring it straight back into
    // this filter without end, so the tree then handles the key itself.
    if (QWidget *window = tvPrickingIrons->window(); window && window != tvPrickingIrons) {
      QCoreApplication::sendEvent(window, event);
      // Stops the event here, so an arrow key does not also move the tree's current item.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillon
