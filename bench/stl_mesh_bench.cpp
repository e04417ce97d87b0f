// STL meshing of a wallet-sized set of pieces as the export builds it: four pieces
// (each outline of lines and arcs in a chain) with 82 stitching holes each, taken to
// path data, flattened, grouped into regions, extruded with a chamfer and a fillet,
// welded and turned into the bytes of a binary STL file.
//
// And what a user waits for after each change of a setting in the export dialog: the
// rebuild of the 3D pattern of a bag's panel (a rounded outline with 248 stitching
// holes) with the dialog's default settings (round holes of 1.6 mm, 2.5 mm thick), its
// preview included.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/pricking_iron.h"
#include "stl/extrude.h"
#include "stl/stl_export.h"
#include "stl/regions.h"
#include "stl/stl_path_data.h"
#include "stl/stl_writer.h"

namespace {

using namespace quillon;

struct StlPieces {
  StlPieces() {
    int id = 1;
    auto make = [&id, this]() {
      shapes.push_back(std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, id++));
      return shapes.back().get();
    };
    for (int piece = 0; piece < 4; ++piece) {
      const float x0 = piece * 120.0f, w = 100.0f, h = 90.0f, r = 8.0f;
      // A rounded rectangle: four lines and four quarter arcs, head to tail.
      const TPointF c[4] = {{x0 + w - r, r}, {x0 + w - r, h - r}, {x0 + r, h - r}, {x0 + r, r}};
      make()->drawLinePath({x0 + r, 0}, {x0 + w - r, 0});
      make()->drawArcPath(c[0], {r, r}, {x0 + w - r, 0}, {x0 + w, r}, 90.0f);
      make()->drawLinePath({x0 + w, r}, {x0 + w, h - r});
      make()->drawArcPath(c[1], {r, r}, {x0 + w, h - r}, {x0 + w - r, h}, 90.0f);
      make()->drawLinePath({x0 + w - r, h}, {x0 + r, h});
      make()->drawArcPath(c[2], {r, r}, {x0 + r, h}, {x0, h - r}, 90.0f);
      make()->drawLinePath({x0, h - r}, {x0, r});
      make()->drawArcPath(c[3], {r, r}, {x0, r}, {x0 + r, 0}, 90.0f);
      // Holes 4 mm inside the edges at a 4 mm pitch.
      for (float x = 8; x <= w - 8; x += 4) {
        make()->setAsDiamondHole({x0 + x, 4}, iron, false, 90.0f, 0.0f);
        make()->setAsDiamondHole({x0 + x, h - 4}, iron, false, 90.0f, 0.0f);
      }
      for (float y = 8; y <= h - 8; y += 4) {
        make()->setAsDiamondHole({x0 + 4, y}, iron, false, 0.0f, 0.0f);
        make()->setAsDiamondHole({x0 + w - 4, y}, iron, false, 0.0f, 0.0f);
      }
    }
  }
  TPrickingIron iron;
  std::vector<std::unique_ptr<TQN_Path>> shapes;
};

void BM_StlMeshOfPieces(benchmark::State &state) {
  const StlPieces pieces;
  TExtrudeParams params;
  params.Height = 3.0;
  params.BottomChamfer = 0.6;
  params.TopFillet = 0.8;
  TSTLStitchSettings settings = DefaultStitchSettings();
  settings.StitchAsRound = state.range(0) != 0;
  size_t facets = 0;
  for (auto _ : state) {
    std::vector<TQN_Path *> list;
    for (const auto &s : pieces.shapes) list.push_back(s.get());
    TSTLPathData data;
    BuildSTLPathData(data, list, {}, settings, TSTLPen{});
    TTriangleList mesh;
    for (const TPolyRegion &region : BuildPolyRegions(FlattenPathData(*data.Body, 32, 0.00001f))) {
      AddExtrudedRegion(region, params, mesh);
    }
    WeldVertices(mesh, 0.0001);
    const QByteArray bytes = BinarySTLBytes(mesh);
    facets = mesh.size();
    benchmark::DoNotOptimize(bytes.size());
  }
  state.counters["facets"] = static_cast<double>(facets);
}
BENCHMARK(BM_StlMeshOfPieces)->Arg(0)->Arg(1)->ArgName("round")->Unit(benchmark::kMillisecond);

// A bag's panel, 300 x 240 mm with corners of radius 20, and its stitching holes 5 mm in
// from the edge at a 3.7 mm pitch: 248 holes.
struct BagPanel {
  BagPanel() {
    int id = 1;
    auto make = [&id, this]() {
      shapes.push_back(std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, id++));
      return shapes.back().get();
    };
    const float w = 300.0f, h = 240.0f, r = 20.0f;
    const TPointF c[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    make()->drawLinePath({r, 0}, {w - r, 0});
    make()->drawArcPath(c[0], {r, r}, {w - r, 0}, {w, r}, 90.0f);
    make()->drawLinePath({w, r}, {w, h - r});
    make()->drawArcPath(c[1], {r, r}, {w, h - r}, {w - r, h}, 90.0f);
    make()->drawLinePath({w - r, h}, {r, h});
    make()->drawArcPath(c[2], {r, r}, {r, h}, {0, h - r}, 90.0f);
    make()->drawLinePath({0, h - r}, {0, r});
    make()->drawArcPath(c[3], {r, r}, {0, r}, {r, 0}, 90.0f);
    const float in = 5.0f, pitch = 3.7f;
    for (float x = r; x <= w - r + 0.01f; x += pitch) {
      make()->setAsRoundHole({x, in}, iron, 0.0f, 0.0f);
      make()->setAsRoundHole({x, h - in}, iron, 0.0f, 0.0f);
    }
    for (float y = r + pitch; y <= h - r - pitch + 0.01f; y += pitch) {
      make()->setAsRoundHole({in, y}, iron, 90.0f, 0.0f);
      make()->setAsRoundHole({w - in, y}, iron, 90.0f, 0.0f);
    }
    for (const auto &s : shapes)
      if (s->FShapeType == TShapeKind::Hole) ++holes;
  }
  TPrickingIron iron;
  std::vector<std::unique_ptr<TQN_Path>> shapes;
  int holes = 0;
};

void BM_StlPatternRebuildOfBagPanel(benchmark::State &state) {
  const BagPanel panel;
  TSTLExport exporter([](const char *key) { return QString::fromLatin1(key); });
  TSTLExportInput input;
  for (const auto &s : panel.shapes) input.SelList.push_back(s.get());
  exporter.SetupForExport(input);
  exporter.BeginOpening();
  TSTLExportSettings settings;  // the defaults of a missing settings file
  for (auto _ : state) {
    // Each change of a setting: another thickness, so that nothing could be kept.
    settings.Thickness = settings.Thickness == 2.5 ? 2.6 : 2.5;
    exporter.RebuildPatternPreview(settings);
    benchmark::DoNotOptimize(exporter.CurrentTris().size());
  }
  state.counters["holes"] = panel.holes;
  state.counters["facets"] = static_cast<double>(exporter.CurrentTris().size());
}
BENCHMARK(BM_StlPatternRebuildOfBagPanel)->Unit(benchmark::kMillisecond);

}  // namespace
