/*
 * Puts the number boxes for a shape's size on four tabs, one of which showTab brings forward. The
 * constructor makes the pages first, then the boxes, then joins them, because addRow needs both a
 * page with its grid and a finished box. OK, Cancel and Enter in a box end in the accept and
 * reject of QDialog.
 */
#include "shell/ui/shape_size_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// A tab of label, box and unit rows.
QWidget *tabOf(QTabWidget *tabs, const char *name, const char *caption) {
  auto *page = named(new QWidget(tabs), name);
  page->setProperty(kPhraseKeyProperty, QString::fromLatin1(caption));
  // The page owns this grid, and addRow casts the page's layout back to it, so the type must stay
  // QGridLayout.
  new QGridLayout(page);
  tabs->addTab(page, phrase(tabs, caption));
  return page;
}

void addRow(QWidget *page, const char *key, QWidget *box, QWidget *unit) {
  auto *grid = static_cast<QGridLayout *>(page->layout());
  // An empty QGridLayout already counts one row, so the first row lands at 1 and the arc tab's
  // second at 2.
  const int r = grid->rowCount();
  grid->addWidget(keyedLabel(phrase(page, key), QString::fromLatin1(key), page), r, 0);
  box->setParent(page);
  grid->addWidget(box, r, 1);
  // The degree labels arrive without a parent; the page becomes their owner.
  unit->setParent(page);
  grid->addWidget(unit, r, 2);
}

}  // namespace

TfrmChangeShapeSize::TfrmChangeShapeSize(QWidget *parent) : TLengthDialog(parent) {
  setObjectName(QStringLiteral("frmChangeShapeSize"));
  setWindowTitle(phrase(this, "frmChangeShapeSize"));
  resize(288, 152);
  auto *layout = new QVBoxLayout(this);
  TabControl1 = named(new QTabWidget(this), "TabControl1");
  layout->addWidget(TabControl1);
  // The indexes follow the order of TTab, which showTab turns into a subscript: Arc is 3, so it
  // opens the page made last. A new tab needs the same place in both.
  FTabs[0] = tabOf(TabControl1, "LineLength", "tabLineLength");
  FTabs[1] = tabOf(TabControl1, "LineAngle", "tabLineAngle");
  FTabs[2] = tabOf(TabControl1, "ellipse", "tabEllipse");
  FTabs[3] = tabOf(TabControl1, "arc", "tabArc");

  nbLineLength = addBox("nbLineLength", 0.01, 100000, 10, 2, true);
  nbLineAngle = addBox("nbLineAngle", -360, 360, 45, 3, false);
  nbEllipseXlen = addBox("nbEllipseXlen", 0.1, 1000, 10, 2, true);
  nbArcAngle = addBox("nbArcAngle", -360, 360, 45, 3, false);
  nbArcRadius = addBox("nbArcRadius", 0.01, 100000, 10, 2, true);
  const QString degree = QStringLiteral("\u00B0");
  addRow(FTabs[0], "chkLineLength", nbLineLength, unitLabel());
  addRow(FTabs[1], "lblLineAngle", nbLineAngle, new QLabel(degree));
  addRow(FTabs[2], "chkEllipseXlen", nbEllipseXlen, unitLabel());
  addRow(FTabs[3], "lblMandala_rotation", nbArcAngle, new QLabel(degree));
  addRow(FTabs[3], "lblTextRadius", nbArcRadius, unitLabel());

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Enter closes with OK once the box took its text; a text that is not arithmetic is
  // refused in an error box and the dialog stays open with the box's value.
  for (TNumberBox *box : FBoxes) {
    // Boxes on hidden tabs are connected too. The lambda below holds the box pointer by value, so
    // it stays valid after the loop.
    evaluateOnEnter(box, true, [this] { accept(); });
    if (box->HoldsLength())
      connect(box->editor(), &QLineEdit::textChanged, this, [this, box] { showHint(box); });
  }
}

void TfrmChangeShapeSize::showTab(TTab tab) { TabControl1->setCurrentWidget(FTabs[static_cast<int>(tab)]); }

}  // namespace quillon
