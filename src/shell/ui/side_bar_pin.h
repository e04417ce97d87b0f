#pragma once
// TSideBarPin: the pin of the main window's side panels. The check box chkPinSideBar at the
// top of the property panel pnlRight2 holds the PinSidebar setting. Ticked, the side panels
// pnlRight and pnlRight2 stay; unticked, they give way to the narrow callout tab
// CalloutPanel1 at the window's right edge as soon as the pointer moves over the drawing
// box, and fade back in while the pointer enters the tab.
#include <QObject>

class QCheckBox;
class QHBoxLayout;
class QWidget;

namespace quillon {

class TfrmQuil;

class TSideBarPin : public QObject {
 public:
  // Builds the check box and the tab (the tab at the end of `row`, the window's main row)
  // and shows the panels as the stored setting says.
  TSideBarPin(TfrmQuil &window, QHBoxLayout *row);

  QCheckBox *chkPinSideBar() const { return FPin; }
  QWidget *CalloutPanel1() const { return FCallout; }
  // Whether pnlRight and pnlRight2 are shown (else the tab is).
  bool panelsShown() const { return FShown; }

  // A pointer move over the drawing box: pinned, hidden panels come back; not pinned,
  // shown panels give way to the tab.
  void followPin();
  // The pointer entered the tab while the panels are hidden: the tab hides and the panels
  // fade in over 0.2 s.
  void CalloutPanel1MouseEnter();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void showPanels(bool shown, bool fade);

  TfrmQuil &FWindow;
  QCheckBox *FPin = nullptr;
  QWidget *FCallout = nullptr;
  bool FShown = true;
};

}  // namespace quillon
