/*
 * Turns the selected shapes into a triangle mesh for the STL dialog, shows it in the preview scene
 * and writes it to files. The command gathers selection and pen into the dialog's input; each
 * rebuild translates the dialog's settings into parameter records, flattens the path data and
 * fills FCurrentTris, with separate text triangles also in FTextTris. Saving writes from these two
 * members, so it puts out the result of the last rebuild. Separate text must stay at the end of
 * FCurrentTris for BaseTris to cut it off.
 */
#include "stl/stl_export.h"

#include <QFileInfo>

#include <stdexcept>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "stl/extrude.h"
#include "stl/stl_writer.h"
#include "stl/text_recess.h"

namespace quillon {

namespace {

// Path data are flattened with this many steps per curve and this tolerance.
constexpr int kFlattenSteps = 32;
constexpr float kFlattenTolerance = 1e-5f;

bool engraving(const TSTLExportSettings &s) { return s.EngraveSide != TSTLEngraveSide::None; }

// Clears a flag when the scope ends, however it ends.
class TFlagGuard {
 public:
  // Ends by setting the flag to false, not to its former value, so the caller must first make sure
  // it is clear. Copying is barred because the copy's end would clear the flag early.
  explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard &) = delete;
  TFlagGuard &operator=(const TFlagGuard &) = delete;

 private:
  bool &FFlag;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The command

void actExportAsSTLExecute(TEditor &editor, ISTLExportDialog &dialog) {
  TSTLExportInput input;
  input.SelList = getSelectedPaths(editor, false, false);
  if (input.SelList.empty()) {
    editor.ui().messageBox(QStringLiteral("stl_msg_no_selection"), editor.tr(QStringLiteral("stl_msg_no_selection")));
    return;
  }
  input.Groups = getGroupIDs(editor.doc().PathList().Items());
  input.Pen.PalletIndex = getCurrentPaletteIndex(editor.pen());
  input.Pen.Color = editor.pen().FCurrentColor;
  input.Pen.Thickness = editor.pen().FCurrentThickness;
  input.Pen.Dash = editor.pen().FCurrentDash;
  input.UnitMode = editor.options().UnitMode;
  dialog.setMultiLang(editor.language().dictionary(), editor.language().id());
  dialog.SetupForExport(input);
  dialog.ShowModal();
}

// ---------------------------------------------------------------------------------------
// Settings of the builds

TSTLStitchSettings GetStitchSettings(const TSTLExportSettings &s) {
  TSTLStitchSettings r = DefaultStitchSettings();
  r.StitchAsRound = s.StitchAsRound;
  r.StitchDiameter = float(s.StitchDiameter);
  r.DiamondL = float(s.DiamondL);
  r.DiamondW = float(s.DiamondW);
  r.EuropeanL = float(s.EuropeanL);
  r.EuropeanW = float(s.EuropeanW);
  r.FlatL = float(s.FlatL);
  r.FlatW = float(s.FlatW);
  r.EngraveDepth = engraving(s) ? float(s.EngraveDepth) : 0.0f;
  return r;
}

TExtrudeParams GetExtrudeParams(const TSTLExportSettings &s) {
  TExtrudeParams p = DefaultExtrudeParams();
  p.Height = s.Thickness;
  p.SkipTinyTriangles = false;
  p.MinTriangleArea = 1e-8;
  p.FilletSteps = s.FilletSteps;
  // Cleared first so that no bevel of the defaults survives a mode of none; each edge then gets a
  // chamfer or a fillet, not both.
  p.TopChamfer = p.BottomChamfer = p.TopFillet = p.BottomFillet = 0;
  // The dialog names the faces after the piece (its top face lies at z = 0), the record
  // after the z sense of the extrusion.
  switch (edgeModeOfIndex(s.EdgeTopMode)) {
    case TSTLEdgeMode::semChamfer:
      // A top chamfer of 1 thus sets BottomChamfer to 1, and TopChamfer is left to the bottom
      // edge's mode below.
      p.BottomChamfer = s.EdgeTopSize;
      break;
    case TSTLEdgeMode::semFillet:
      p.BottomFillet = s.EdgeTopSize;
      break;
    case TSTLEdgeMode::semNone:
      break;
  }
  switch (edgeModeOfIndex(s.EdgeBottomMode)) {
    case TSTLEdgeMode::semChamfer:
      p.TopChamfer = s.EdgeBottomSize;
      break;
    case TSTLEdgeMode::semFillet:
      p.TopFillet = s.EdgeBottomSize;
      break;
    case TSTLEdgeMode::semNone:
      break;
  }
  return p;
}

TSTLTemplateSettings GetTemplateSettings(const TSTLExportSettings &s) {
  TSTLTemplateSettings t = DefaultTemplateSettings();
  t.OuterMode = s.OuterMode;
  t.OuterMargin = s.OuterMargin;
  t.OuterWidth = s.OuterWidth;
  t.OuterHeight = s.OuterHeight;
  t.OuterCornerRadius = s.OuterCornerR;
  t.PocketGap = s.PocketGap;
  t.TotalHeight = s.TotalHeight;
  t.PocketDepth = s.PocketDepth;
  t.FingerHoleAtCentroid = s.FingerAtCentroid;
  t.CentroidFingerDiameter = s.FingerDiameter;
  t.KeepNestedContours = s.KeepNestedContours;
  t.FlipZForPreview = true;
  return t;
}

QString textFileNameOf(const QString &fileName) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return suffix.isEmpty() ? stem + QStringLiteral("_text") : stem + QStringLiteral("_text.") + suffix;
}

// ---------------------------------------------------------------------------------------
// The builds

TSTLExport::TSTLExport(std::function<QString(const char *)> phrase) : FPhrase(std::move(phrase)) {}

// Clearing FInitialFrameDone makes the next mesh that has triangles frame the camera anew.
void TSTLExport::BeginOpening() {
  FInitialFrameDone = false;
  FNoClosedShapes = false;
  ResetOpenShapeWarning();
}

// Relies on the text lying at the end: of 120 triangles with 20 of text it copies the first 100.
// The comparison keeps the unsigned subtraction from wrapping; when the text count reaches the
// total, the result is empty.
TTriangleList TSTLExport::BaseTris() const {
  const std::size_t text = FTextTris ? FTextTris->size() : 0;
  const std::size_t n = FCurrentTris.size() > text ? FCurrentTris.size() - text : 0;
  return TTriangleList(FCurrentTris.begin(), FCurrentTris.begin() + std::ptrdiff_t(n));
}

void TSTLExport::ShowCameraStatus() {
  FStatus = FScene.CameraStatus(float(FViewportSize.width()), float(FViewportSize.height()));
}

// Frames the camera only on the first mesh with triangles after BeginOpening; later rebuilds leave
// FBBox alone, so the view does not jump while settings change. FMeshBox follows every mesh and
// gives the size in the camera line, so this must run before ShowCameraStatus.
void TSTLExport::showMesh(const TSTLExportSettings &settings) {
  if (!FInitialFrameDone && !FCurrentTris.empty()) {
    // Only the box is wanted here; the filled mesh is thrown away. Framing comes before the meshes
    // are updated because it sets the scene scale.
    TPreviewMesh measured;
    TPreviewScene::FillPreviewMeshAndBBox(&FCurrentTris, measured, FScene.FBBox, 0, 1);
    FScene.FrameBoundingBox();
    FInitialFrameDone = true;
  }
  FScene.FMeshBox = TPreviewScene::MeasureBBox(&FCurrentTris);
  FScene.UpdatePreviewMesh(FTextTris ? BaseTris() : FCurrentTris);
  FScene.UpdateTextMesh(TextTris());
  FScene.ApplyMaterial(settings.Color, settings.MaterialPreset);
}

// Extrudes each body on its own, so one that fails is taken out and counted while the others stay.
// With text, a body is recessed by the text regions lying in it, and for multi-colour printing
// those regions are also extruded as separate bodies. Failures are reported through FStatus, not
// thrown to the caller.
void TSTLExport::RebuildPatternPreview(const TSTLExportSettings &settings) {
  // Tested before the guard exists: a nested call that made its own guard would clear the flag of
  // the running build.
  if (FInUpdate || FInput.SelList.empty()) return;
  const TFlagGuard busy(FInUpdate);
  try {
    FCurrentTris.clear();
    FTextTris.reset();
    TSTLPathData data;
    std::vector<TQN_Path *> shapes = FInput.SelList;
    BuildSTLPathData(data, shapes, FInput.Groups, GetStitchSettings(settings), FInput.Pen);
    if (!data.Body) {
      FStatus = tr("stl_msg_no_closed_shapes");
      FNoClosedShapes = true;
      return;
    }
    const std::vector<TPolyRegion> bodies =
        BuildPolyRegions(FlattenPathData(*data.Body, kFlattenSteps, kFlattenTolerance));
    const TExtrudeParams params = GetExtrudeParams(settings);
    const bool withText = data.Text && engraving(settings);
    const bool separate = withText && settings.MultiColorPrint;
    int skipped = 0;
    int unbevelled = 0;  // regions made without the bevel asked for
    if (withText) {
      const std::vector<TPolyRegion> text =
          BuildPolyRegions(FlattenPathData(*data.Text, kFlattenSteps, kFlattenTolerance));
      const double depth = settings.EngraveDepth;
      const bool bottom = settings.EngraveSide == TSTLEngraveSide::Bottom;
      TExtrudeParams textParams = params;
      if (separate) {
        FTextTris.emplace();
        textParams.Height = depth;
        textParams.TopChamfer = textParams.BottomChamfer = textParams.TopFillet = textParams.BottomFillet = 0;
      }
      for (const TPolyRegion &body : bodies) {
        const TRing outer = CleanRing(body.Outer, kRingCleanTolerance);
        // A text region belongs to the body that holds the mean point of its outline; one whose
        // mean point lies in no body is not engraved. These are copies, so mirroring them leaves
        // the shared text list intact for the next body.
        std::vector<TPolyRegion> own;
        for (const TPolyRegion &t : text)
          if (PointInPolygon(RingMeanPoint(t.Outer), outer)) own.push_back(t);
        if (bottom) {
          const TRectF b = RingBounds(outer);
          // The bottom is seen from the other side, so the text is mirrored about the body's
          // vertical midline, at x = 30 for a body from 10 to 50.
          const double m = (double(b.Left) + b.Right) / 2;
          for (TPolyRegion &t : own) t = MirrorRegionX(t, m);
        }
        const std::size_t before = FCurrentTris.size();
        try {
          std::string bevel;
          ExtrudeRegionWithTextRecess(body, own, bottom, depth, params, FCurrentTris, &bevel);
          if (!bevel.empty()) ++unbevelled;
        } catch (const std::exception &) {
          // Drops any triangles the failed body had already added, so no half-built solid stays in
          // the mesh.
          FCurrentTris.resize(before);
          ++skipped;
        }
        if (separate) {
          // Marks where this body's text starts, so that the shift below does not move the text of
          // earlier bodies again. The step also runs for a body just skipped; text can then exist
          // without a base, a case that save provides for.
          const std::size_t first = FTextTris->size();
          for (const TPolyRegion &t : own) {
            try {
              AddExtrudedRegion(t, textParams, *FTextTris);
            } catch (const std::exception &) {
              // A text body that cannot be built is left out.
            }
          }
          // With thickness 3 and depth 0.5 the text moves by 2.5 and ends flush with the bottom
          // face at z = 3.
          if (bottom) ShiftTrianglesZ(*FTextTris, int(first), settings.Thickness - depth);
        }
      }
    } else {
      for (const TPolyRegion &body : bodies) {
        const std::size_t before = FCurrentTris.size();
        try {
          std::string bevel;
          AddExtrudedRegion(body, params, FCurrentTris, &bevel);
          if (!bevel.empty()) ++unbevelled;
        } catch (const std::exception &) {
          FCurrentTris.resize(before);
          ++skipped;
        }
      }
    }
    // Has to come before showMesh and go at the end, as BaseTris counts the text from there.
    if (FTextTris) FCurrentTris.insert(FCurrentTris.end(), FTextTris->begin(), FTextTris->end());
    showMesh(settings);
    if (skipped > 0)
      FStatus = tr("stl_msg_skipped_regions").replace(QStringLiteral("%d"), QString::number(skipped));
    else if (unbevelled > 0)
      FStatus = tr("stl_msg_bevel_failed").replace(QStringLiteral("%d"), QString::number(unbevelled));
    else
      ShowCameraStatus();
  } catch (const std::exception &e) {
    FStatus = tr("stl_msg_preview_failed_prefix") + QString::fromUtf8(e.what());
  }
}

// Hands all outlines to BuildTemplateMesh in one call, so unlike in the pattern build a failure
// there ends the whole build. Hole shapes are kept out of the path data and passed as StitchHoles
// instead; a stitch diameter under 0.5 is replaced by 1.6 for them.
void TSTLExport::RebuildJigPreview(const TSTLExportSettings &settings) {
  if (FInUpdate || FInput.SelList.empty()) return;
  const TFlagGuard busy(FInUpdate);
  try {
    FCurrentTris.clear();
    FTextTris.reset();
    std::vector<TQN_Path *> shapes;
    for (TQN_Path *p : FInput.SelList)
      if (p->FShapeType != TShapeKind::Hole) shapes.push_back(p);
    const TSTLStitchSettings stitch = GetStitchSettings(settings);
    TSTLPathData data;
    BuildSTLPathData(data, shapes, FInput.Groups, stitch, FInput.Pen);
    if (!data.Body) {
      FStatus = tr("stl_msg_no_closed_shapes");
      FNoClosedShapes = true;
      return;
    }
    const std::vector<TRing> rings = FlattenPathData(*data.Body, kFlattenSteps, kFlattenTolerance);
    std::vector<TRing> textRings;
    if (data.Text && engraving(settings)) textRings = FlattenPathData(*data.Text, kFlattenSteps, kFlattenTolerance);

    // The stitching holes become round through-holes of the floor.
    const double d = settings.StitchDiameter < 0.5 ? 1.6 : settings.StitchDiameter;
    std::vector<TRing> holes;
    for (TQN_Path *p : FInput.SelList) {
      if (p->FShapeType != TShapeKind::Hole) continue;
      const TPointF c = p->GetCenter();
      TRing ring;
      for (int k = 0; k < 16; ++k) {
        // The corners lie on the circle itself: for d = 1.6 the first is 0.8 from the centre along
        // x, and k = 4 is 0.8 along y.
        const double a = k * 2 * M_PI / 16;
        ring.push_back({float(c.X + d / 2 * std::cos(a)), float(c.Y + d / 2 * std::sin(a))});
      }
      holes.push_back(std::move(ring));
    }
    TSTLTemplateSettings t = GetTemplateSettings(settings);
    t.StitchHoles = std::move(holes);
    if (!textRings.empty()) {
      t.EngraveContours = textRings;
      t.EngraveDepth = settings.EngraveDepth;
      t.EngraveOnBottom = settings.EngraveSide == TSTLEngraveSide::Bottom;
    }
    if (settings.MultiColorPrint && !textRings.empty()) FTextTris.emplace();
    FCurrentTris = BuildTemplateMesh(rings, t, FTextTris ? &*FTextTris : nullptr);
    if (FTextTris) FCurrentTris.insert(FCurrentTris.end(), FTextTris->begin(), FTextTris->end());
    if (FCurrentTris.empty()) {
      FStatus = tr("stl_msg_template_failed");
      return;
    }
    showMesh(settings);
    ShowCameraStatus();
  } catch (const std::exception &e) {
    FStatus = tr("stl_msg_preview_failed_prefix") + QString::fromUtf8(e.what());
  }
}

// ---------------------------------------------------------------------------------------
// Saving

QString TSTLExport::NoMeshKey(bool jig) const {
  if (!FCurrentTris.empty()) return {};
  return jig ? QStringLiteral("stl_msg_no_triangles_to_save") : QStringLiteral("stl_msg_no_mesh_to_save");
}


// Writes what the last rebuild left and returns an untouched result when that is nothing. Two
// files are planned only if multiColor is set and that rebuild made separate text; otherwise one
// file holds everything and no message is set. Exceptions of the writers pass on to the caller.
TSTLSaveResult TSTLExport::save(const QString &fileName, bool multiColor, TSTLFileWriter writeBase) const {
  TSTLSaveResult result;
  if (FCurrentTris.empty()) return result;
  if (multiColor && FTextTris && !FTextTris->empty()) {
    // A base without triangles writes no file, and the message names only what was written.
    const TTriangleList base = BaseTris();
    if (!base.empty()) {
      writeBase(fileName, base);
      result.Written << fileName;
    }
    const QString textFile = textFileNameOf(fileName);
    // The text goes through SaveTrianglesToSTL whichever writer was chosen for the base.
    SaveTrianglesToSTL(textFile, *FTextTris);
    result.Written << textFile;
    const char *key = base.empty() ? "stl_msg_text_only_saved" : "stl_msg_multicolor_saved";
    result.MessageKey = QString::fromLatin1(key);
    result.Message = tr(key);
    for (const QString &f : result.Written) result.Message += QStringLiteral("\r\n") + QFileInfo(f).fileName();
    return result;
  }
  writeBase(fileName, FCurrentTris);
  result.Written << fileName;
  return result;
}

TSTLSaveResult TSTLExport::SavePattern(const QString &fileName, bool multiColor) const {
  return save(fileName, multiColor, WriteBinarySTL);
}

TSTLSaveResult TSTLExport::SaveJig(const QString &fileName, bool multiColor) const {
  return save(fileName, multiColor, SaveTrianglesToSTL);
}

}  // namespace quillon
