#include "library/leather_simulator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "construct/radial_repeat.h"
#include "edit/closed_chains.h"
#include "edit/drawing_check.h"
#include "edit/path_objects.h"
#include "edit/trim_to_close.h"
#include "model/document.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

bool contains(const std::vector<TQN_Path *> &list, const TQN_Path *shape) {
  return std::find(list.begin(), list.end(), shape) != list.end();
}

bool isChainKind(const TQN_Path &s) {
  return s.isKind(TShapeKind::Line) || s.isKind(TShapeKind::Bezier) || s.isKind(TShapeKind::Arc) ||
         s.isKind(TShapeKind::Ellipse);
}

bool isCircle(const TQN_Path &s) {
  return s.isKind(TShapeKind::Ellipse) && std::fabs(s.Width() - s.Height()) <= 0.01f;
}

// What a merge did: the outline that entered the document, or, in radial-repeat mode,
// whether its turned copies did.
struct TMerge {
  TQN_Path *Outline = nullptr;
  bool CopiesAdded = false;
};

TMerge mergeIntoOutline(TEditor &editor, const std::vector<TQN_Path *> &shapes) {
  // The outline is joined from copies: chaining turns shapes that run against their chain
  // round, and the shapes themselves stay as they are under the new outline.
  std::vector<std::unique_ptr<TQN_Path>> owned;
  std::vector<TQN_Path *> copies;
  for (TQN_Path *s : shapes) {
    owned.emplace_back(s->createCopy());
    copies.push_back(owned.back().get());
  }
  std::unique_ptr<TQN_Path> outline = convertSelectionToPathObject(editor, copies, false, true);
  if (!outline) return {};
  outline->resetBoundary();
  outline->getBoundary(true);
  if (editor.display().IsRadialRepeatMode) {
    createMandalaShapeCopies(editor, *outline, false, false);
    return {nullptr, true};
  }
  TQN_Path *added = editor.doc().add(std::move(outline), editor.activeLayer(), TDocument::Records::Compute);
  added->SetSelected(true);
  return {added, false};
}

void dress(TQN_Path &shape, const TGUID &leather) {
  shape.FCatalogGUID = leather;
  shape.FCatalogRotation = 0.0f;
  shape.FCatalogScale = TPointF{1.0f, 1.0f};
}

void finish(TEditor &editor) {
  editor.doc().changedInPlace();
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace

TQN_Path *mergeShapesIntoOutline(TEditor &editor, const std::vector<TQN_Path *> &shapes) {
  return mergeIntoOutline(editor, shapes).Outline;
}

void listItemLeatherClick(TEditor &editor, const TGUID &leather) {
  const std::vector<TQN_Path *> selected = getSelectedPaths(editor, true, true);
  bool changed = false;
  bool wornAlready = false;

  // 1. Closed outlines take the leather; those that wear it already keep their turn and size.
  for (TQN_Path *s : selected) {
    if (!s->isKind(TShapeKind::Other) || !s->fillPath()) continue;
    if (s->FCatalogGUID == leather) {
      wornAlready = true;
      continue;
    }
    dress(*s, leather);
    changed = true;
  }

  if (!changed) {
    // 2. The selected line chains, closed ones as they are.
    std::vector<TQN_Path *> done, toMerge, open;
    bool notClosed = false;
    for (TQN_Path *s : selected) {
      if (contains(done, s) || !isChainKind(*s)) continue;
      std::vector<TQN_Path *> chain = getClosedChain(editor.doc().PathList(), s);
      if (isCircle(*s) && !contains(chain, s)) chain.push_back(s);
      if (chain.empty()) {
        notClosed = true;
        if (!contains(open, s)) open.push_back(s);
        continue;
      }
      for (TQN_Path *m : chain) {
        if (!contains(done, m) && !contains(toMerge, m)) toMerge.push_back(m);
        done.push_back(m);
      }
    }

    // 3. Open chains are closed on copies that never enter the document.
    std::vector<std::unique_ptr<TQN_Path>> owned;
    if (!open.empty()) {
      std::vector<TQN_Path *> copies;
      for (TQN_Path *s : open) {
        if (!isLineArcOrBezier(s)) continue;
        std::unique_ptr<TQN_Path> copy(s->createCopy());
        copy->updateId(editor.doc().PathList().getNextID());
        copy->FMandalaID = 0;
        copy->SetSelected(false);
        copies.push_back(copy.get());
        owned.push_back(std::move(copy));
      }
      std::vector<std::unique_ptr<TQN_Path>> made;
      trimToClose(editor, copies, made);
      for (auto &m : made) owned.push_back(std::move(m));
      std::vector<TQN_Path *> seen;
      for (TQN_Path *c : copies) {
        if (contains(seen, c)) continue;
        const std::vector<TQN_Path *> loop = getClosedChainIn(copies, c);
        if (loop.empty()) {
          seen.push_back(c);
          continue;
        }
        for (TQN_Path *m : loop) {
          if (contains(seen, m)) continue;
          seen.push_back(m);
          toMerge.push_back(m);
        }
      }
    }

    // 4. One new outline of every chain wears the leather.
    if (!toMerge.empty()) {
      const TMerge merge = mergeIntoOutline(editor, toMerge);
      if (merge.Outline) dress(*merge.Outline, leather);
      if (merge.Outline || merge.CopiesAdded) {
        changed = true;
        for (TQN_Path *m : toMerge) m->SetSelected(false);
      }
    }

    // 5. Nothing could be dressed because a chain stayed open: a message says so. Nothing
    // selected could wear a leather at all: the status line says what to select.
    if (notClosed && !changed)
      editor.ui().messageBox(QStringLiteral("ShapesNotClosed"), editor.tr(QStringLiteral("ShapesNotClosed")));
    else if (!changed && !wornAlready)
      editor.ui().setStatusText(editor.tr(QStringLiteral("leatherSimSelectOutline")));
  }

  if (changed) finish(editor);
}

void actSimulateWithLeatherPictureExecute(TEditor &editor) {
  const std::vector<TQN_Path *> selected = getSelectedPaths(editor, true, true);
  std::vector<TQN_Path *> done;
  for (TQN_Path *s : selected) {
    s->SetSelected(false);
    if (s->isKind(TShapeKind::Other) || contains(done, s)) continue;
    const std::vector<TQN_Path *> chain = getClosedChain(editor.doc().PathList(), s);
    if (chain.empty()) continue;
    // A chain is merged once, also in radial-repeat mode where the merge yields copies
    // and no outline.
    const TMerge merge = mergeIntoOutline(editor, chain);
    if (merge.Outline || merge.CopiesAdded) done.insert(done.end(), chain.begin(), chain.end());
  }
  sbLeatherSimulatorClick(editor);
}

void actLeatherSim_RotateImageExecute(TEditor &editor) {
  bool turned = false;
  for (TQN_Path *s : getSelectedPaths(editor, false, false)) {
    if (s->FCatalogGUID.isEmpty()) continue;
    s->FCatalogRotation += 90.0f;
    if (s->FCatalogRotation >= 360.0f) s->FCatalogRotation -= 360.0f;
    turned = true;
  }
  if (turned) finish(editor);
}

void leatherSimZoom(TEditor &editor, int step) {
  for (TQN_Path *s : getSelectedPaths(editor, true, true)) {
    if (s->FCatalogGUID.isEmpty()) continue;
    if (step == 0) {
      s->FCatalogScale = TPointF{1.0f, 1.0f};
      continue;
    }
    const float delta = static_cast<float>(step) / 100.0f;
    s->FCatalogScale.X = std::max(kSmallestLeatherScale, s->FCatalogScale.X + delta);
    s->FCatalogScale.Y = std::max(kSmallestLeatherScale, s->FCatalogScale.Y + delta);
  }
  finish(editor);
}

void sbLeatherSimulatorClick(TEditor &editor) {
  // The tool change itself shows the leather tab, enables the catalog export, puts the
  // sewing order right and places the thread button for the simulator.
  sbToolsClick(editor, TTool::LeatherSimulator);
}

}  // namespace quillon
