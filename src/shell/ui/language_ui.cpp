#include "shell/ui/language_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "i18n/multi_lang.h"

namespace quillon {

namespace {

const QString kCodesKey = QStringLiteral("two-letter-codes");
const QString kNameKey = QStringLiteral("LanguageName");

bool isBlank(QChar c) { return c.isSpace(); }

// Labels, buttons (push, tool, check, radio) and group boxes: the controls that present
// a text and take part in the unit swap.
bool isPresentedTextControl(const QObject *o) {
  return qobject_cast<const QLabel *>(o) || qobject_cast<const QAbstractButton *>(o) ||
         qobject_cast<const QGroupBox *>(o);
}

QString textOf(const QWidget *w) {
  if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
  if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
  return {};
}

// A tool button that shows an action takes the action's text; its own text is not set.
bool followsAction(const QWidget *w) {
  auto *tool = qobject_cast<const QToolButton *>(w);
  return tool && tool->defaultAction();
}

void setTextOf(QWidget *w, const QString &text) {
  if (auto *l = qobject_cast<QLabel *>(w)) {
    l->setText(text);
  } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
    // A tool button that shows only its icon presents its text as the hint.
    auto *tool = qobject_cast<QToolButton *>(w);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
      tool->setToolTip(text);
    else
      b->setText(text);
  } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
    g->setTitle(text);
  }
}

// The tab control whose page `w` is, or nullptr.
QTabWidget *tabControlOf(QWidget *w) {
  auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
  auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

void translateWidget(QWidget *w, const QString &key, const TTranslation &t) {
  if (const QVariant hintKey = w->property(kHintKeyProperty); hintKey.isValid()) {
    const QString hint = t.phrase(hintKey.toString());
    if (!hint.isEmpty()) w->setToolTip(hint);
  }
  const QString phrase = key.isEmpty() ? QString() : t.phrase(key);
  if (w->isWindow()) {
    if (!phrase.isEmpty()) w->setWindowTitle(phrase);
    return;
  }
  if (QTabWidget *tabs = tabControlOf(w)) {
    if (!phrase.isEmpty()) tabs->setTabText(tabs->indexOf(w), phrase);
    return;
  }
  if (auto *combo = qobject_cast<QComboBox *>(w)) {
    const QStringList keys = combo->property(kItemKeysProperty).toStringList();
    for (int i = 0; i < keys.size() && i < combo->count(); ++i) {
      const QString item = t.phrase(keys.at(i));
      if (!item.isEmpty()) combo->setItemText(i, item);
    }
    return;
  }
  if (!isPresentedTextControl(w) || followsAction(w)) return;

  // The text in millimetres: the phrase when there is one, else what inch mode replaced,
  // else what the control shows.
  const QVariant stored = w->property(kMillimetreTextProperty);
  const QString millimetres = !phrase.isEmpty() ? phrase : stored.isValid() ? stored.toString() : textOf(w);
  QString shown = millimetres;
  if (t.InchMode) {
    shown = w->property(kNamesLengthUnitProperty).toBool() ? swapLengthUnit(millimetres)
                                                           : swapMillimetreWords(millimetres);
    w->setProperty(kMillimetreTextProperty, shown != millimetres ? QVariant(millimetres) : QVariant());
  } else {
    w->setProperty(kMillimetreTextProperty, QVariant());
  }
  if (shown != textOf(w)) {
    setTextOf(w, shown);
    fitTextToControl(w);
  }
}

}  // namespace

QString TTranslation::phrase(const QString &key) const {
  return Dictionary ? Dictionary->getTranslation(LangID, key) : QString();
}

void setActionText(QAction *action, const QString &phrase) {
  QString text = phrase;
  if (action->property(kLiteralAmpersandsProperty).toBool()) text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  action->setText(text);
}

QLabel *keyedLabel(const QString &text, const QString &key, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setProperty(kPhraseKeyProperty, key);
  return label;
}

QString phraseKeyOf(const QObject *object) {
  const QVariant key = object->property(kPhraseKeyProperty);
  return key.isValid() ? key.toString() : object->objectName();
}

void translateForm(QWidget *window, const TTranslation &t) {
  if (!window) return;
  translateWidget(window, phraseKeyOf(window), t);
  // Setting a text may free helper objects of a control (a label's text document), so
  // every object is checked for life before it is touched.
  QList<QPointer<QObject>> owned;
  for (QObject *o : window->findChildren<QObject *>()) owned.append(o);
  for (const QPointer<QObject> &o : owned) {
    if (!o) continue;
    if (auto *menu = qobject_cast<QMenu *>(o.data())) {
      const QString phrase = t.phrase(phraseKeyOf(menu));
      if (!phrase.isEmpty()) menu->setTitle(phrase);
    } else if (auto *action = qobject_cast<QAction *>(o.data())) {
      const QString key = phraseKeyOf(action);
      const QString phrase = key.isEmpty() ? QString() : t.phrase(key);
      if (!phrase.isEmpty()) setActionText(action, phrase);
    } else if (auto *w = qobject_cast<QWidget *>(o.data())) {
      translateWidget(w, phraseKeyOf(w), t);
    }
  }
}

QString swapMillimetreWords(const QString &text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    bool word = text.at(i) == u'm' && i + 1 < n && text.at(i + 1) == u'm' && (i == 0 || isBlank(text.at(i - 1))) &&
                (i + 2 == n || isBlank(text.at(i + 2)));
    if (word) {
      qsizetype before = i;
      while (before > 0 && isBlank(text.at(before - 1))) --before;
      if (before > 0 && text.at(before - 1).isDigit()) word = false;  // a stated size
    }
    if (word) {
      out += QStringLiteral("in");
      ++i;
    } else {
      out += text.at(i);
    }
  }
  return out;
}

void fitTextToControl(QWidget *control) {
  auto *label = qobject_cast<QLabel *>(control);
  if (qobject_cast<QGroupBox *>(control) || (label && label->wordWrap())) return;
  const bool fixedWidth = control->minimumWidth() == control->maximumWidth();
  const bool fixedHeight = control->minimumHeight() == control->maximumHeight();
  // A label that its layout sizes to its text needs no fitting.
  if (label && !fixedWidth) return;
  const QString text = textOf(control);
  if (text.isEmpty()) return;

  QFont font = control->font();
  const double entrySize = font.pointSizeF();
  const auto measure = [&font, &text](double size) {
    font.setPointSizeF(size);
    return QFontMetricsF(font).size(Qt::TextShowMnemonic, text);
  };
  double s = entrySize;
  if (fixedWidth && fixedHeight && s > 10.0) {
    const float maxWidth = 0.8f * float(control->width());
    const float maxHeight = 0.8f * float(control->height());
    const auto fits = [&](double size) {
      const QSizeF m = measure(size);
      return m.height() <= maxHeight && m.width() <= maxWidth;
    };
    while (s > 10.0 && !fits(s)) s -= 1.0;
    const int tag = control->property(kFitTagProperty).toInt();
    while (s > 10.0) {
      if (!fits(s)) {
        s -= 1.0;
        break;
      }
      if (tag > 0 && s > tag) break;
      s += 1.0;
    }
  }
  // A fixed-width control takes the width of its text at the font it had, plus 25 for its
  // frame and indicator; tool buttons keep the size of the tool bar's grid.
  if (fixedWidth && !qobject_cast<QToolButton *>(control)) {
    const double textWidth = measure(entrySize).width();
    control->setFixedWidth(int(std::nearbyint(textWidth + 0.5)) + 25);
  }
  if (s != entrySize) {
    font.setPointSizeF(s);
    control->setFont(font);
  }
}

QList<std::pair<QString, QString>> languageMenuItems(const TMultiLang &dictionary) {
  QStringList codes = dictionary.languageCodes();
  std::sort(codes.begin(), codes.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QList<std::pair<QString, QString>> items;
  for (const QString &code : codes) {
    const TIndividualLang *table = dictionary.languageTable(code);
    if (!table || !table->contains(kNameKey)) continue;
    items.append({table->value(kCodesKey), table->value(kNameKey)});
  }
  return items;
}

}  // namespace quillon
