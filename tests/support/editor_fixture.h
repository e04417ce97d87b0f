#pragma once
// A fixture with a started editor (no document named, a scripted user interface) and
// small builders of shapes added straight to its document.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/editor.h"
#include "model/pricking_iron.h"
#include "stitching/stitch_state.h"
#include "support/built_shapes.h"
#include "support/scripted_ui.h"

namespace quillon::test {

// Takes the editor's pricking-iron groups away (no hole may use their irons), so that a
// test resolves iron references against the groups it sets up itself.
inline void dropIronGroups(TEditor &editor) { freePrickingIronGroups(editor); }

class EditorTest : public ::testing::Test {
 protected:
  TScriptedUi ui;
  TEditor editor{ui, {QStringLiteral("--instance-id"), QStringLiteral("1")}};
  TShapeList &doc() { return editor.doc().PathList(); }
  std::size_t undoStates() const { return editor.FUndoStore.FUndoList.size(); }

  TQN_Path *addLine(TPointF a, TPointF b, int layer = 0, int palette = 0) {
    auto s = std::make_unique<TQN_Path>(palette, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawLinePath(a, b);
    return editor.doc().add(std::move(s), layer);
  }
  // A stitching hole at c (a small round outline; the hole builder comes with stitching).
  TQN_Path *addHole(TPointF c, int layer = 0) {
    auto s = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                        doc().getNextID());
    s->drawDotPath(c, 0.5f);
    s->FShapeType = TShapeKind::Hole;
    s->setStartPt(c);
    s->setCenter(c);
    return editor.doc().add(std::move(s), layer);
  }

  // An arc about `c` of radius r from the angle a0 (degrees) through `sweep`.
  TQN_Path *addArc(TPointF c, float r, float a0, float sweep) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    const double t0 = a0 * std::numbers::pi / 180.0, t1 = (a0 + sweep) * std::numbers::pi / 180.0;
    s->drawArcPath(c, {r, r}, {float(c.X + r * std::cos(t0)), float(c.Y + r * std::sin(t0))},
                   {float(c.X + r * std::cos(t1)), float(c.Y + r * std::sin(t1))}, sweep);
    return editor.doc().add(std::move(s), 0);
  }
  // The stitching holes of the document, in document order.
  std::vector<TQN_Path *> holes() const {
    std::vector<TQN_Path *> h;
    for (TQN_Path *s : editor.doc().PathList())
      if (s->isKind(TShapeKind::Hole)) h.push_back(s);
    return h;
  }
  // A group with one diamond iron of the pitch, chosen as the stitching tool's iron.
  void chooseTestIron(float pitch) {
    auto group = std::make_unique<TPrickingIronGroup>(false);
    group->PrickingIron->BladeType = "D";
    group->PrickingIron->Pitch = pitch;
    TPrickingIronGroup &g = *group;
    editor.prickingIronFile().addGroup(std::move(group));
    ClickedPrickingIron(editor, g, 1);
  }

  // A shape set up through its pointer before it joins the document: the fixture keeps it
  // until addBuilt hands it to the document (a shape never added is freed with the fixture).
  TQN_Path *keepBuilt(std::unique_ptr<TQN_Path> shape) { return built.keep(std::move(shape)); }
  TQN_Path *addBuilt(TQN_Path *shape, int layer = 0) { return built.addTo(editor.doc(), shape, layer); }
  TBuiltShapes built;
};

}  // namespace quillon::test
