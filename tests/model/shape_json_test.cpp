// The JSON object of one shape: exact text written, forms accepted on reading, the
// all-or-nothing reader and its refusal of malformed objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/shape.h"
#include "model/model_test_util.h"
#include "platform/guid.h"
#include "platform/json_text.h"
#include "model/pricking_iron.h"
#include "support/test_env.h"

namespace quillon {
namespace {

using test::pointNear;

// Written with braces and upper-case digits, the form the writer gives, so it can stand inside the
// expected text of a whole object. The reader also takes the same GUID in lower-case digits and
// must find it equal.
constexpr const char *kKnownGuid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
constexpr const char *kCatalogGuid = "{A1B2C3D4-0000-4E5F-8A9B-00112233AABB}";

// A shape as the readers make one before loading: palette index -1, ID -1, and a pen
// that differs from every value the tests write.
std::unique_ptr<TQN_Path> freshShape() {
  // Arguments are palette index, colour, thickness, dash and ID. Because the ID, palette index and
  // pen differ from what the tests store, a value the reader failed to take shows up as one of
  // these.
  return std::make_unique<TQN_Path>(-1, 0xFF0000FF, 0.2f, TStrokeDash::DashDotDot, -1);
}

// The parse result is dereferenced without a check, so the text must be a well-formed GUID. Use it
// with the constants above, not with the malformed forms of the refusal cases.
TGUID guid(const char *text) { return *TGUID::fromString(text); }

// Serves as the equality check for whole shapes: two shapes count as equal when their objects give
// the same text. The text leaves out the selection, the identity of the iron and, except for
// holes, the thread fields, so tests that care about those compare them separately.
std::string textOf(const TQN_Path &s) { return writeJsonText(s.toJson()); }

// Gives the keys in the iteration order of the object. The order tests rely on this being the
// order of insertion; an object type that sorts its keys would fail them.
std::vector<std::string> keysOf(const TJson &jo) {
  std::vector<std::string> keys;
  for (auto it = jo.begin(); it != jo.end(); ++it) keys.push_back(it.key());
  return keys;
}

bool hasKey(const TJson &jo, const char *key) { return jo.find(key) != jo.end(); }

// Each call makes a separate object with equal values, so a pointer comparison tells which of two
// irons a shape refers to even though their JSON is the same.
std::unique_ptr<TPrickingIron> ironD385() {
  auto iron = std::make_unique<TPrickingIron>();
  iron->BladeType = "D";
  iron->Pitch = 3.85f;
  return iron;
}

// A horizontal line through the origin, which is why its object has "ih" set and "la" and "lb" at
// zero. The GUID is replaced by a constant so that the complete text can be compared.
std::unique_ptr<TQN_Path> lineShape() {
  auto s = std::make_unique<TQN_Path>(0, 0xFF000000, 0.5f, TStrokeDash::Solid, 1);
  s->drawLinePath({0, 0}, {10, 0});
  s->FGUID = guid(kKnownGuid);
  return s;
}

// A stitching hole with every hole key set, the thread opaque white.
std::unique_ptr<TQN_Path> holeShape(TPrickingIron *iron) {
  // The shape gets a bare pointer to the iron, or null for none. Callers own the iron and must
  // keep it alive as long as the shape is used. ID 31 sits between the neighbours 30 and 32, and
  // the range refusals further down expect this ID in the name they report.
  auto s = std::make_unique<TQN_Path>(4, 0xFF8B4513, 0.25f, TStrokeDash::Solid, 31);
  s->FShapeType = TShapeKind::Hole;
  s->setCenter({5.0f, 5.1f});
  s->setStartPt({5.0f, 5.1f});
  s->setEndPt({5.0f, 5.1f});
  s->SetRotation(45.0f);
  s->FStitchType = "D";
  s->FStitchInversed = true;
  s->FStitchIn = {4.5f, 5.1f};
  s->FStitchOut = {5.5f, 5.1f};
  s->FPrevStitchID = 30;
  s->FNextStitchID = 32;
  s->FThreadColor = 0xFFFFFFFF;
  s->FThreadCode = "MR-12";
  s->FThreadDiameter = 0.55f;
  s->FAlwaysShowStitchSimulator = true;
  s->setPrickingIron(iron);
  // A closed diamond around the centre (5, 5.1): it starts at the stitch-in point (4.5, 5.1) and
  // passes through the stitch-out point (5.5, 5.1).
  s->setData(TPathData::fromText("M4.5,5.1 L5,4.8 L5.5,5.1 L5,5.4 Z "));
  return s;
}

// ---------------------------------------------------------------------------------
// Writing

TEST(ShapeJsonWrite, NewLineIsWrittenByteForByte) {
  auto s = lineShape();
  // Scalars are written as strings, floats with at least one decimal and booleans as "0" or "-1",
  // while points are arrays of JSON numbers. Keys such as "opc", "fs", "ff" and "txst" show the
  // defaults of a newly made shape, so changing a default breaks this comparison as surely as
  // changing the writer.
  const std::string expected =
      "{\"id\":\"1\",\"type\":\"LINE\",\"sp\":[0.0,0.0],\"ep\":[10.0,0.0],\"ct\":[0.0,0.0],"
      "\"w\":\"0.0\",\"h\":\"0.0\",\"color\":\"Black\",\"dash\":\"Solid\",\"opc\":\"0.5\","
      "\"path\":\"M0,0 L10,0 \",\"rt\":\"0.0\",\"st\":\"\",\"inv\":\"0\",\"bz1\":[0.0,0.0],"
      "\"bz2\":[0.0,0.0],\"thk\":\"0.5\",\"la\":\"0.0\",\"lb\":\"0.0\",\"iv\":\"0\",\"ih\":\"-1\","
      "\"sta\":\"0.0\",\"swa\":\"0.0\",\"tx\":\"\",\"fs\":\"10.0\",\"ff\":\"Meiryo UI\","
      "\"txst\":\"1.0\",\"txrd\":\"0.0\",\"guid\":\"{01234567-89AB-CDEF-0123-456789ABCDEF}\","
      "\"nm\":\"\",\"gid\":\"0\",\"dim\":\"0\",\"fang\":\"0\",\"arst\":\"0\",\"ared\":\"0\","
      "\"layer\":\"0\",\"plidx\":\"0\"}";
  EXPECT_EQ(textOf(*s), expected);
}

TEST(ShapeJsonWrite, ValuesUseTheirTextForms) {
  auto s = lineShape();
  s->drawLinePath({1.5f, 2}, {1.5f, 12.4f});  // vertical
  s->setWidth(90);
  s->setHeight(12.4f);
  s->FColor = 0x80102030;
  s->FDash = TStrokeDash::DashDot;
  s->FName = "a/b \xC3\xA9";  // "/" and a non-ASCII letter
  s->FGroupID = -7;
  s->FCatalogGUID = guid(kCatalogGuid);
  s->FCatalogRotation = 90;
  const TJson jo = s->toJson();
  EXPECT_EQ(jo["w"], "90.0");
  // The float nearest to 12.4 is 12.39999961853027..., and 15 significant digits of it give this
  // text. Shorter text such as "12.4" would be a change of format. Points use the same digits,
  // without the quotes.
  EXPECT_EQ(jo["h"], "12.3999996185303");
  EXPECT_EQ(writeJsonText(jo["ep"]), "[1.5,12.3999996185303]");
  EXPECT_EQ(jo["color"], "#80102030");
  EXPECT_EQ(jo["dash"], "DashDot");
  // Both ends have x = 1.5, and for such a line "la" holds this fixed large value, with "iv" set
  // to "-1". The horizontal line in the previous test gives 0.0 here.
  EXPECT_EQ(jo["la"], "2147483648.0");
  EXPECT_EQ(jo["iv"], "-1");
  EXPECT_EQ(jo["ih"], "0");
  EXPECT_EQ(jo["gid"], "-7");
  EXPECT_EQ(jo["ctlg"], kCatalogGuid);
  EXPECT_EQ(jo["ctlgrt"], "90");  // the one float key besides "thdia" without ".0"
  EXPECT_NE(textOf(*s).find("\"nm\":\"a\\/b \\u00E9\""), std::string::npos);
}

TEST(ShapeJsonWrite, PrickingIronReferenceOnlyWhenTheShapeHasOne) {
  auto iron = ironD385();
  auto s = holeShape(nullptr);
  EXPECT_FALSE(hasKey(s->toJson(), "pr"));

  s->setPrickingIron(iron.get());
  const TJson jo = s->toJson();
  ASSERT_TRUE(hasKey(jo, "pr"));
  // The reference holds just the blade type and the pitch. 3.85 has no exact float, so the pitch
  // appears with the 15 digits of its nearest one.
  EXPECT_EQ(writeJsonText(jo["pr"]), "{\"bt\":\"D\",\"p\":\"3.84999990463257\"}");
  const auto keys = keysOf(jo);
  const auto pr = std::find(keys.begin(), keys.end(), "pr");
  // Stepping to both neighbours needs "pr" to be found and to be neither first nor last. The
  // assertion above ensures the first, and "id" and "plidx" on either side ensure the second.
  EXPECT_EQ(*(pr - 1), "swa");
  EXPECT_EQ(*(pr + 1), "tx");
}

// Every key that can appear, in the order written (TxFl only for TEXT, the hole keys
// only for S_HOLE).
const std::vector<std::string> kAllKeys = {
    "id",   "type",  "sp",   "ep",       "ct",       "w",     "h",      "color",  "dash",  "opc",
    "path", "rt",    "st",   "inv",      "bz1",      "bz2",   "thk",    "la",     "lb",    "iv",
    "ih",   "sta",   "swa",  "pr",       "tx",       "fs",    "ff",     "txst",   "txrd",  "guid",
    "nm",   "gid",   "dim",  "fang",     "arst",     "ared",  "StcIn",  "StcOut", "PrevStId",
    "NextStId", "manid", "msecid", "mdrctr", "nummndl", "mdrrtt", "layer", "plidx", "ctlg", "ctlgrt",
    "sbzos", "thcl", "thcd", "thdia", "asss", "ctlgscl", "TxFl"};

// Keeps the order of kAllKeys, so comparing the result with keysOf checks presence and order at
// once. A name in `dropped` that is not in the list is ignored without notice, so a misspelt one
// shows up as a failed comparison.
std::vector<std::string> allKeysExcept(const std::vector<std::string> &dropped) {
  std::vector<std::string> keys;
  for (const auto &k : kAllKeys)
    if (std::find(dropped.begin(), dropped.end(), k) == dropped.end()) keys.push_back(k);
  return keys;
}

// Turns on the conditions that do not depend on a hole or an iron. A mandala ID above 0 brings
// five keys, the catalog GUID brings "ctlg" and "ctlgrt", and a scale that is off by 0.002 passes
// the 0.001 threshold. The unfilled text matters for TEXT shapes alone, which is why the hole
// below still lacks "TxFl".
void setEveryConditionalField(TQN_Path &s) {
  s.FMandalaID = 3;
  s.FCatalogGUID = guid(kCatalogGuid);
  s.FShowBezierOffsetSupport = true;
  s.FCatalogScale = {1.0f, 1.002f};
  s.FTextFill = false;
}

TEST(ShapeJsonWrite, KeysFollowTheFixedOrderWhenAllArePresent) {
  auto iron = ironD385();
  auto hole = holeShape(iron.get());
  setEveryConditionalField(*hole);
  EXPECT_EQ(keysOf(hole->toJson()), allKeysExcept({"TxFl"}));

  // A second shape is needed because "TxFl" and the eight hole keys depend on different kinds and
  // cannot occur together. Between them the two shapes cover the complete list.
  auto text = freshShape();
  text->FShapeType = TShapeKind::Text;
  text->setPrickingIron(iron.get());
  setEveryConditionalField(*text);
  EXPECT_EQ(keysOf(text->toJson()),
            allKeysExcept({"StcIn", "StcOut", "PrevStId", "NextStId", "thcl", "thcd", "thdia", "asss"}));
}

// Each case changes a fresh shape and lists the keys that matter to it. Keys in neither list are
// not checked, so a new conditional key needs an entry here as well as in kAllKeys.
TEST(ShapeJsonWrite, ConditionalKeys) {
  struct Case {
    const char *what;
    std::function<void(TQN_Path &)> setUp;
    std::vector<const char *> present;
    std::vector<const char *> absent;
  };
  const std::vector<Case> cases = {
      {"line", [](TQN_Path &s) { s.drawLinePath({0, 0}, {10, 0}); }, {},
       {"StcIn", "StcOut", "PrevStId", "NextStId", "thcl", "thcd", "thdia", "asss", "manid", "ctlg", "ctlgrt",
        "sbzos", "ctlgscl", "TxFl", "pr"}},
      {"bare hole",
       [](TQN_Path &s) { s.FShapeType = TShapeKind::Hole; },
       {"StcIn", "StcOut", "PrevStId", "NextStId", "asss"},
       {"thcl", "thcd", "thdia"}},
      {"hole with white thread",
       [](TQN_Path &s) {
         s.FShapeType = TShapeKind::Hole;
         // The colour is an optional value, so opaque white counts as a colour that was set and is
         // written. The bare hole before it has no colour and gets no "thcl", yet it does get
         // "asss" although that flag was not set.
         s.FThreadColor = 0xFFFFFFFF;
       },
       {"thcl"}, {"thcd", "thdia"}},
      {"line with thread fields", [](TQN_Path &s) {
         // The kind decides first: thread fields filled in on a line are left out, whatever their
         // values.
         s.FShapeType = TShapeKind::Line;
         s.FThreadColor = 0xFFFF0000;
         s.FThreadCode = "X";
         s.FThreadDiameter = 1;
       }, {}, {"thcl", "thcd", "thdia"}},
      {"negative thread diameter", [](TQN_Path &s) {
         s.FShapeType = TShapeKind::Hole;
         // A negative diameter is left out just like the zero of the bare hole, so reading such an
         // object back gives 0 and not -1.
         s.FThreadDiameter = -1;
       }, {}, {"thdia"}},
      {"catalog scale within 0.001", [](TQN_Path &s) { s.FCatalogScale = {1.0f, 1.0005f}; }, {}, {"ctlgscl"}},
      {"catalog scale beyond 0.001", [](TQN_Path &s) { s.FCatalogScale = {1.0f, 1.002f}; }, {"ctlgscl"}, {}},
      {"mandala id 0", [](TQN_Path &s) { s.FMandalaSectionID = 4; }, {},
       {"manid", "msecid", "mdrctr", "nummndl", "mdrrtt"}},
      {"negative mandala id", [](TQN_Path &s) { s.FMandalaID = -2; }, {}, {"manid", "mdrrtt"}},
      {"mandala id above 0", [](TQN_Path &s) { s.FMandalaID = 1; },
       {"manid", "msecid", "mdrctr", "nummndl", "mdrrtt"}, {}},
      {"catalog rotation alone", [](TQN_Path &s) { s.FCatalogRotation = 30; }, {}, {"ctlg", "ctlgrt"}},
      {"text filled", [](TQN_Path &s) { s.FShapeType = TShapeKind::Text; }, {}, {"TxFl"}},
      {"text not filled", [](TQN_Path &s) {
         // Both conditions are needed: a TEXT shape with filling on, and a shape of another kind
         // with filling off, each go without the key.
         s.FShapeType = TShapeKind::Text;
         s.FTextFill = false;
       }, {"TxFl"}, {}},
      {"outline not filled", [](TQN_Path &s) { s.FTextFill = false; }, {}, {"TxFl"}},
      {"offset support", [](TQN_Path &s) { s.FShowBezierOffsetSupport = true; }, {"sbzos"}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto s = freshShape();
    c.setUp(*s);
    const TJson jo = s->toJson();
    for (const char *k : c.present) EXPECT_TRUE(hasKey(jo, k)) << k;
    for (const char *k : c.absent) EXPECT_FALSE(hasKey(jo, k)) << k;
  }
}

TEST(ShapeJsonWrite, HoleThreadValues) {
  auto s = holeShape(nullptr);
  TJson jo = s->toJson();
  EXPECT_EQ(jo["thcl"], "White");
  EXPECT_EQ(jo["thcd"], "MR-12");
  // 0.55 as a float, in 15 digits. The diameter drops the ".0" of whole numbers that other floats
  // keep, hence "2" further down and not "2.0".
  EXPECT_EQ(jo["thdia"], "0.550000011920929");
  EXPECT_EQ(jo["asss"], "-1");
  EXPECT_EQ(jo["PrevStId"], "30");
  s->FThreadDiameter = 2;
  s->FThreadColor = 0x00FFFFFF;  // white, fully transparent: not a named colour
  jo = s->toJson();
  EXPECT_EQ(jo["thdia"], "2");
  EXPECT_EQ(jo["thcl"], "#00FFFFFF");
}

// ---------------------------------------------------------------------------------
// Reading

// The object of the LINE above with only the required keys.
TJson requiredOnly() {
  // The line has none of the conditional keys, so removing these 15 from its 37 leaves exactly the
  // 22 names in kRequiredKeys. A key that becomes required or optional has to move in both lists.
  TJson jo = lineShape()->toJson();
  for (const char *k : {"opc", "tx", "fs", "ff", "txst", "txrd", "guid", "nm", "gid", "dim", "fang", "arst", "ared",
                        "layer", "plidx"})
    jo.erase(k);
  return jo;
}

TEST(ShapeJsonRead, AbsentOptionalKeysKeepTheFreshShapesValues) {
  auto s = freshShape();
  // The object has no "guid", so the identity the shape had before the read must survive it. Its
  // value is remembered here since it is not one of the constants.
  const TGUID fresh = s->FGUID;
  s->loadJson(requiredOnly(), nullptr);
  EXPECT_EQ(s->ID(), 1);
  EXPECT_EQ(s->FShapeType, TShapeKind::Line);
  EXPECT_FLOAT_EQ(s->FOpacity, 0.5f);
  EXPECT_EQ(s->FGUID, fresh);
  EXPECT_EQ(s->FLayerID, 0);
  // Stays at the -1 of freshShape. lineShape has palette index 0, but that key was removed, so a 0
  // here would mean that the reader put in a default of its own.
  EXPECT_EQ(s->FPalletIndex, -1);
  EXPECT_FLOAT_EQ(s->FFontSize, 10);
  EXPECT_EQ(s->FFontFamily, "Meiryo UI");
  EXPECT_FALSE(s->FThreadColor.has_value());
  EXPECT_TRUE(s->FCatalogGUID.isEmpty());
  // The pen came from the object, not from the shape's constructor.
  EXPECT_EQ(s->FColor, 0xFF000000u);
  EXPECT_EQ(s->FDash, TStrokeDash::Solid);
  EXPECT_FLOAT_EQ(s->FThickness, 0.5f);
}

TEST(ShapeJsonRead, ThreadAndCatalogKeysTakeTheirAbsentValues) {
  auto s = freshShape();
  // Each field gets a value unlike its default before the read. Otherwise a field that was kept
  // and one that was reset would look the same afterwards.
  s->FOpacity = 0.7f;
  s->FLayerID = 5;
  s->FThreadColor = 0xFFFF0000;
  s->FThreadCode = "old";
  s->FThreadDiameter = 1.5f;
  s->FCatalogGUID = guid(kCatalogGuid);
  s->FCatalogRotation = 45;
  s->loadJson(requiredOnly(), nullptr);
  // Ordinary optional keys keep what the shape had ...
  EXPECT_FLOAT_EQ(s->FOpacity, 0.7f);
  EXPECT_EQ(s->FLayerID, 5);
  // ... these five are reset when absent.
  EXPECT_FALSE(s->FThreadColor.has_value());
  EXPECT_TRUE(s->FThreadCode.isEmpty());
  EXPECT_EQ(s->FThreadDiameter, 0.0f);
  EXPECT_TRUE(s->FCatalogGUID.isEmpty());
  EXPECT_EQ(s->FCatalogRotation, 0.0f);
}

TEST(ShapeJsonRead, CatalogRotationIsReadWithoutCatalog) {
  TJson jo = requiredOnly();
  // The writer leaves the rotation out when there is no catalog GUID, but the reader takes the two
  // keys independently. Writing this shape again would therefore drop the 30.
  jo["ctlgrt"] = "30";
  auto s = freshShape();
  s->loadJson(jo, nullptr);
  EXPECT_EQ(s->FCatalogRotation, 30.0f);
  EXPECT_TRUE(s->FCatalogGUID.isEmpty());
}

TEST(ShapeJsonRead, StoredValuesAreTakenAsTheyStand) {
  auto iron = ironD385();
  auto other = ironD385();
  TJson jo = requiredOnly();
  // The stored line parameters and flags contradict the end points (0, 0) and (10, 0) on purpose.
  // If the reader worked them out again, they would come back as 0, 0, not vertical and
  // horizontal.
  jo["la"] = "5.0";  // not what a horizontal line from (0, 0) gives
  jo["lb"] = "-2.5";
  jo["iv"] = "-1";
  jo["ih"] = "0";
  jo["path"] = "M0,0 C1,1 2,1 3,0 L4,0 ";  // a curve stays a curve
  jo["pr"] = other->toJsonObjectMinimal();   // the reader uses the iron passed in
  auto s = freshShape();
  s->SetSelected(true);
  s->loadJson(jo, iron.get());
  EXPECT_EQ(s->Line_param_a(), 5.0f);
  EXPECT_EQ(s->Line_param_b(), -2.5f);
  EXPECT_TRUE(s->IsVerticalLine());
  EXPECT_FALSE(s->IsHorizontalLine());
  // One move, three points of the single curve and one line end make five. Flattening the curve on
  // reading would change both counts.
  EXPECT_EQ(s->Data().Count(), 5);
  EXPECT_EQ(test::countKind(s->Data(), TPathPointKind::CurveTo), 3);
  EXPECT_EQ(s->PrickingIron(), iron.get());
  EXPECT_TRUE(s->FSelected);  // not part of the object

  // The argument replaces the iron even when it is null and the object has a "pr" key. A caller
  // that wants to keep the iron must pass it on every read.
  s->loadJson(jo, nullptr);
  EXPECT_EQ(s->PrickingIron(), nullptr);
}

TEST(ShapeJsonRead, NumbersIntegersAndBooleansInTheirAcceptedForms) {
  struct FloatCase {
    TJson value;
    float expected;
  };
  // "w" stands for the float keys, and the results are compared exactly. In the last entry the
  // text is a little above the largest float but rounds to it, so a range check on the unrounded
  // number would wrongly refuse a value the writer itself produces.
  const std::vector<FloatCase> floats = {
      {"12.5", 12.5f},  {12.5, 12.5f},  {7, 7.0f},       {"7", 7.0f},
      {"-0.25", -0.25f}, {"1E-5", 1e-5f}, {"12.3999996185303", 12.4f},
      // The largest float, written with 15 digits, reads back slightly above it.
      {"3.40282346638529E38", std::numeric_limits<float>::max()},
  };
  for (const auto &c : floats) {
    SCOPED_TRACE(c.value.dump());
    TJson jo = requiredOnly();
    jo["w"] = c.value;
    auto s = freshShape();
    s->loadJson(jo, nullptr);
    EXPECT_EQ(s->Width(), c.expected);
  }

  struct IntCase {
    TJson value;
    int expected;
  };
  // "id" stands for the integer keys. The JSON number 42.0 is accepted because it is whole, while
  // the string "1.0" is refused further down. Both ends of the 32-bit range are included; the
  // lowest is built as -2147483647 - 1 because 2147483648 does not fit an int.
  const std::vector<IntCase> ints = {{"42", 42},  {42, 42},  {"-3", -3},          {42.0, 42},
                                     {"2147483647", 2147483647}, {-2147483648LL, -2147483647 - 1}};
  for (const auto &c : ints) {
    SCOPED_TRACE(c.value.dump());
    TJson jo = requiredOnly();
    jo["id"] = c.value;
    auto s = freshShape();
    s->loadJson(jo, nullptr);
    EXPECT_EQ(s->ID(), c.expected);
  }

  struct BoolCase {
    TJson value;
    bool expected;
  };
  // The strings "-1", "1" and "0" and the JSON booleans are accepted. The number 1 and the string
  // "true" are not, as the refusal cases show.
  const std::vector<BoolCase> bools = {{"-1", true}, {"1", true}, {"0", false}, {true, true}, {false, false}};
  for (const auto &c : bools) {
    SCOPED_TRACE(c.value.dump());
    TJson jo = requiredOnly();
    jo["inv"] = c.value;
    auto s = freshShape();
    s->loadJson(jo, nullptr);
    EXPECT_EQ(s->FStitchInversed, c.expected);
  }

  TJson jo = requiredOnly();
  jo["sp"] = TJson::array({"1.5", 2, 99});  // strings or numbers; extra elements ignored
  jo["color"] = "#FF0000";                  // six digits: alpha 0
  jo["guid"] = "{01234567-89ab-cdef-0123-456789abcdef}";
  auto s = freshShape();
  s->loadJson(jo, nullptr);
  EXPECT_TRUE(pointNear(s->StartPt(), {1.5f, 2.0f}, 0));
  EXPECT_EQ(s->FColor, 0x00FF0000u);
  EXPECT_EQ(s->FGUID, guid(kKnownGuid));
}

TEST(ShapeJsonRead, OldEllipseWithStartAtItsCentreGetsItsLeftEnd) {
  // Written by hand as an older document stored it: the start point on the centre, and
  // numbers partly as JSON numbers.
  const TJson jo = loadJsonFile(test::fixturePath("shapes/legacy_ellipse.json"));
  auto s = freshShape();
  s->loadJson(jo, nullptr);
  EXPECT_EQ(s->FShapeType, TShapeKind::Ellipse);
  EXPECT_EQ(s->ID(), 12);
  // Centre (20.004, 15), width 30: left end 20.004 - 15.
  EXPECT_TRUE(pointNear(s->StartPt(), {5.004f, 15.0f}, 1e-5));
  EXPECT_TRUE(pointNear(s->EndPt(), {5.004f, 15.0f}, 1e-5));
  EXPECT_TRUE(pointNear(s->Center(), {20.004f, 15.0f}, 1e-5));
  EXPECT_EQ(s->Width(), 30.0f);
  EXPECT_EQ(s->FColor, 0xFF336699u);
  EXPECT_EQ(s->FDash, TStrokeDash::Dash);
  EXPECT_EQ(s->FLayerID, 2);
  // A move is one point and each of the four curves adds three: 1 + 4 * 3 = 13.
  EXPECT_EQ(s->Data().Count(), 13);  // one move and four curves, not flattened

  struct Case {
    const char *type;
    TJson sp;
    bool moved;
  };
  // The start point is compared with the centre after rounding to 0.01: 19.996 becomes 20.00 and
  // matches, 15.01 against 15.00 does not. The rule holds for ellipses alone, so the arc keeps its
  // start point on the centre.
  const std::vector<Case> cases = {
      {"ELLIPSE", TJson::array({20.0, 15.0}), true},
      {"ELLIPSE", TJson::array({20.0, 15.01}), false},  // differs after rounding
      {"ELLIPSE", TJson::array({19.996, 15.0}), true},  // rounds to the same 0.01
      {"ARC", TJson::array({20.0, 15.0}), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.sp.dump());
    TJson o = jo;
    o["type"] = c.type;
    o["ct"] = TJson::array({20.0, 15.0});
    o["sp"] = c.sp;
    // An end point far from the others shows whether it was moved too. The width of 30 still comes
    // from the fixture, so a moved shape has both points at 20 - 15 = 5.
    o["ep"] = TJson::array({1.0, 2.0});
    auto t = freshShape();
    t->loadJson(o, nullptr);
    if (c.moved) {
      EXPECT_TRUE(pointNear(t->StartPt(), {5.0f, 15.0f}, 0));
      EXPECT_TRUE(pointNear(t->EndPt(), {5.0f, 15.0f}, 0));
    } else {
      EXPECT_TRUE(pointNear(t->StartPt(), {c.sp[0].get<float>(), c.sp[1].get<float>()}, 0));
      EXPECT_TRUE(pointNear(t->EndPt(), {1.0f, 2.0f}, 0));
    }
  }
}

// ---------------------------------------------------------------------------------
// Write, read, write

struct RoundTripShapes {
  // Declared before the shapes so that it is made first and destroyed last; the hole among the
  // shapes keeps a bare pointer to it.
  std::unique_ptr<TPrickingIron> iron = ironD385();
  std::vector<std::unique_ptr<TQN_Path>> shapes;

  RoundTripShapes() {
    // The current size of the list supplies the palette index, 0 to 7, and the ID, 100 to 107.
    // Both are worked out before the shape is appended, so every shape has its own pair and a
    // mix-up of the two is visible.
    auto add = [&](std::function<void(TQN_Path &)> build) {
      auto s = std::make_unique<TQN_Path>(static_cast<int>(shapes.size()), 0xFF2F4F4F, 0.35f, TStrokeDash::Solid,
                                          static_cast<int>(shapes.size()) + 100);
      build(*s);
      shapes.push_back(std::move(s));
    };
    add([](TQN_Path &s) {
      s.drawLinePath({1.1f, 2.2f}, {30.7f, -4.4f});
      s.FIsFreeAngle = true;
      s.FIsDimensionLine = true;
      s.FShowArrowSt = true;
      s.FShowArrowEd = true;
      s.FName = "Seam / edge";
      s.FMandalaID = 4;
      s.FMandalaSectionID = 2;
      s.FMandalaCenter = {1.1f, -2.2f};
      s.FNumMandalaSections = 6;
      s.FMandalaRotation = 60.5f;
    });
    add([](TQN_Path &s) {
      s.drawArcPath({10, 10}, {5, 5}, {15, 10}, {10, 15}, 90);
      s.FDash = TStrokeDash::Dash;
      s.FGroupID = 3;
    });
    add([](TQN_Path &s) {
      s.drawEllipsePath({7.5f, 3.25f}, 12.4f, 6.2f);
      s.SetRotation(30);
      s.FDash = TStrokeDash::Custom;
      s.FCatalogGUID = guid(kCatalogGuid);
      s.FCatalogRotation = 12.4f;
      s.FCatalogScale = {1.25f, 0.8f};
      s.FOpacity = 0.3f;
    });
    add([](TQN_Path &s) {
      s.drawBezierPath({0, 0}, {3.3f, -7.1f}, {9.9f, 7.1f}, {13.2f, 0});
      s.FShowBezierOffsetSupport = true;
      s.FLayerID = 7;
    });
    add([](TQN_Path &s) {
      s.drawDotPath({3, 4}, 0.6f);
      s.FColor = 0x7F00FF00;
      s.FDash = TStrokeDash::Dot;
    });
    add([](TQN_Path &s) {
      // Text is put together field by field with a ready outline, so its round trip needs no
      // installed font. The outline has two closed parts, one of them with a curve.
      s.FShapeType = TShapeKind::Text;
      s.FText = "Leder \xE2\x9C\x82 \xE9\x9D\xA9";  // a scissors sign and a CJK letter
      s.FFontSize = 5.5f;
      s.FFontFamily = "DejaVu Sans";
      s.FTextStretch = 1.2f;
      s.FTextRadius = -20;
      s.SetRotation(15);
      s.FTextFill = false;
      s.setCenter({4, 2});
      s.setWidth(24.5f);
      s.setHeight(5.5f);
      s.setData(TPathData::fromText("M0,0 L1,0 L1,1 Z M2,0 C2.5,0 3,0.5 3,1 Z "));
    });
    // Copies the values of holeShape into a shape that has the palette index and ID of this list.
    // The temporary hole goes away at the end of the function, while the iron it refers to belongs
    // to the struct, which is why `this` is captured.
    add([this](TQN_Path &s) {
      auto hole = holeShape(iron.get());
      s.FShapeType = hole->FShapeType;
      s.setCenter(hole->StartPt());
      s.setStartPt(hole->StartPt());
      s.setEndPt(hole->StartPt());
      s.SetRotation(hole->Rotation());
      s.FStitchType = hole->FStitchType;
      s.FStitchInversed = true;
      s.FStitchIn = hole->FStitchIn;
      s.FStitchOut = hole->FStitchOut;
      s.FPrevStitchID = hole->FPrevStitchID;
      s.FNextStitchID = hole->FNextStitchID;
      s.FThreadColor = hole->FThreadColor;
      s.FThreadCode = hole->FThreadCode;
      s.FThreadDiameter = hole->FThreadDiameter;
      s.FAlwaysShowStitchSimulator = true;
      s.setPrickingIron(iron.get());
      s.setData(hole->Data());
    });
    add([](TQN_Path &s) {
      // The kind is never set here, so the shape keeps the one it was made with, written as OTHER.
      // It is also the one selected shape, which lets the round trip show that the selection is
      // not carried over.
      s.setData(TPathData::fromText("M0,0 L10,0 L10,10 L0,10 Z "));
      s.FOpacity = 0.25f;
      s.FCatalogGUID = guid(kCatalogGuid);
      s.FCatalogRotation = -33.3f;
      s.FCatalogScale = {2, 2};
      s.SetSelected(true);
    });
  }
};

TEST(ShapeJsonRoundTrip, EveryKindReadsBackToTheSameText) {
  RoundTripShapes set;
  std::vector<std::string> kinds;
  for (const auto &src : set.shapes) {
    SCOPED_TRACE(src->kindName().toStdString());
    kinds.push_back(src->kindName().toStdString());
    const std::string first = textOf(*src);
    auto copy = freshShape();
    // The iron has to be supplied from outside, since the reader does not build one from "pr".
    // Reading into a fresh shape means that a key the reader forgot leaves a visibly different
    // value in the second text.
    copy->loadJson(parseJsonText(first), src->PrickingIron());
    EXPECT_EQ(textOf(*copy), first);

    // Values the text does not show directly.
    EXPECT_EQ(copy->ID(), src->ID());
    EXPECT_EQ(copy->FGUID, src->FGUID);
    EXPECT_EQ(copy->FPalletIndex, src->FPalletIndex);
    EXPECT_TRUE(copy->Data() == src->Data());
    EXPECT_EQ(copy->FThreadColor, src->FThreadColor);
    EXPECT_EQ(copy->PrickingIron(), src->PrickingIron());
    EXPECT_FALSE(copy->FSelected);
  }
  // Guards the coverage: a kind dropped from RoundTripShapes or put in another place fails here.
  // Extend this list together with the struct.
  EXPECT_EQ(kinds, (std::vector<std::string>{"LINE", "ARC", "ELLIPSE", "BEZIER", "DOT", "TEXT", "S_HOLE", "OTHER"}));
}

TEST(ShapeJsonRoundTrip, KeyOrderDoesNotMatterOnReading) {
  RoundTripShapes set;
  for (const auto &src : set.shapes) {
    SCOPED_TRACE(src->kindName().toStdString());
    const TJson jo = src->toJson();
    TJson reversed = TJson::object();
    // The object keeps insertion order, so filling it backwards really reverses the keys. Optional
    // and kind-dependent keys then come before "type" and "id", and a reader that relied on their
    // order would go wrong.
    for (auto it = jo.rbegin(); it != jo.rend(); ++it) reversed[it.key()] = it.value();
    auto copy = freshShape();
    copy->loadJson(reversed, src->PrickingIron());
    EXPECT_EQ(textOf(*copy), writeJsonText(jo));
  }
}

TEST(ShapeJsonRoundTrip, WhiteThreadSurvives) {
  auto hole = holeShape(nullptr);
  auto copy = freshShape();
  copy->loadJson(parseJsonText(textOf(*hole)), nullptr);
  // An absent colour and opaque white must stay distinct through the text. The assertion stops the
  // test before an empty optional would be dereferenced.
  ASSERT_TRUE(copy->FThreadColor.has_value());
  EXPECT_EQ(*copy->FThreadColor, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------
// Refusals

const std::vector<const char *> kRequiredKeys = {"id",  "type", "sp",  "ep", "ct",  "w",  "h",  "color",
                                                 "dash", "path", "rt", "st", "inv", "bz1", "bz2", "thk",
                                                 "la",  "lb",   "iv",  "ih", "sta", "swa"};

// Holds one complete object to damage and one target that is reused for all cases of a test. Reuse
// works because a refused read leaves the target as it was; a read that succeeded by mistake would
// also make the later comparisons fail.
class ShapeJsonRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The object to break: a hole with every key present.
    auto src = holeShape(iron.get());
    setEveryConditionalField(*src);
    base = src->toJson();
    // The target already holds another shape, which must survive every failed read.
    target = freshShape();
    // The target is loaded with `iron`, whereas expectRefused reads with `other`, so an iron
    // replaced before the failure can be seen by its address.
    target->loadJson(lineShape()->toJson(), iron.get());
    // Set after loading, because a read without "thcl" clears the colour. A line does not write
    // it, so expectRefused checks the field itself besides the text.
    target->FThreadColor = 0xFF123456;
    before = textOf(*target);
  }

  // Reading `jo` must fail naming `key` and leave the target exactly as it was.
  void expectRefused(const TJson &jo, const std::string &key) {
    try {
      target->loadJson(jo, other.get());
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
      // The key is searched for with its quotes, so "st" is not satisfied by a message about
      // "sta". An exception of another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find("\"" + key + "\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(textOf(*target), before);
    EXPECT_EQ(target->PrickingIron(), iron.get());
    EXPECT_EQ(target->FThreadColor, 0xFF123456u);
  }

  // Both irons come before the target in the member order and so outlive it, which the bare
  // pointer inside the target needs.
  std::unique_ptr<TPrickingIron> iron = ironD385();
  std::unique_ptr<TPrickingIron> other = ironD385();
  TJson base;
  std::unique_ptr<TQN_Path> target;
  std::string before;
};

TEST_F(ShapeJsonRefusal, EachMissingRequiredKey) {
  {
    // The base object itself reads (so each failure below is the removed key's).
    auto s = freshShape();
    EXPECT_NO_THROW(s->loadJson(base, nullptr));
  }
  for (const char *key : kRequiredKeys) {
    SCOPED_TRACE(key);
    TJson jo = base;
    jo.erase(key);
    expectRefused(jo, key);
  }
  TJson jo = base;
  jo.erase("sta");
  try {
    target->loadJson(jo, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &e) {
    // Pins the full wording once; the other cases look just for the quoted key.
    EXPECT_STREQ(e.what(), "shape key \"sta\" is missing");
  }
}

TEST_F(ShapeJsonRefusal, ValuesOfTheWrongForm) {
  struct Case {
    const char *key;
    TJson value;
  };
  // Near misses matter most here. 4294967296 is 2 to the power 32 and would become 0 if it were
  // cut to 32 bits, "1,5" has a decimal comma, and "-1 " has a trailing space. An empty "ctlg" is
  // refused as well: a shape without a catalog GUID leaves the key out.
  const std::vector<Case> cases = {
      {"id", "abc"},
      {"id", "1.0"},
      {"id", 1.5},
      {"id", "99999999999"},
      {"id", 4294967296LL},
      {"id", nullptr},
      {"id", TJson::object()},
      {"type", 5},
      {"type", nullptr},
      {"sp", TJson::array({1.0})},
      {"sp", TJson::array()},
      {"sp", "1,2"},
      {"sp", TJson::array({1.0, "a"})},
      {"sp", TJson::array({nullptr, 1})},
      {"ep", true},
      {"ct", TJson::object()},
      {"w", "1,5"},
      {"w", ""},
      {"w", true},
      {"w", TJson::array()},
      {"h", "ten"},
      {"color", "NotAColour"},
      {"color", 5},
      {"color", "#GG000000"},
      {"dash", "Dashed"},
      {"dash", "solid"},
      {"dash", 3},
      {"opc", "x"},
      {"path", "X1,2"},
      {"path", "L1,2"},
      {"path", "M1"},
      {"path", 7},
      {"rt", nullptr},
      {"st", 7},
      {"inv", "yes"},
      {"inv", "2"},
      {"inv", "true"},
      {"inv", 1},
      {"bz1", TJson::array({"", ""})},
      {"bz2", "[0,0]"},
      {"thk", "1.0.0"},
      {"la", TJson::object()},
      {"lb", nullptr},
      {"iv", 0},
      {"ih", "-1.0"},
      {"sta", "NaN?"},
      {"swa", false},
      {"tx", 5},
      {"fs", "big"},
      {"ff", nullptr},
      {"txst", TJson::array()},
      {"txrd", "--1"},
      {"guid", "{123}"},
      {"guid", "01234567-89AB-CDEF-0123-456789ABCDEF"},
      {"guid", 5},
      {"nm", 1},
      {"gid", "1.0"},
      {"dim", "maybe"},
      {"fang", 2},
      {"arst", nullptr},
      {"ared", "-2"},
      {"StcIn", TJson::object()},
      {"StcOut", TJson::array({1})},
      {"PrevStId", "x"},
      {"NextStId", 1e20},
      {"manid", "one"},
      {"msecid", true},
      {"mdrctr", "0,0"},
      {"nummndl", "6.0"},
      {"mdrrtt", "x"},
      {"layer", "-"},
      {"plidx", ""},
      {"ctlg", ""},
      {"ctlgrt", "ninety"},
      {"sbzos", "-1 "},
      {"thcl", "#123456789"},
      {"thcl", 255},
      {"thcd", 3},
      {"thdia", "0,5"},
      {"asss", "T"},
      {"ctlgscl", TJson::array({1})},
      {"TxFl", "false"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    TJson jo = base;
    // Replaces the value of a key in the base, or adds the key if it is not there. "TxFl" is added
    // this way, since the base is a hole, and its value must be refused although the kind is not
    // TEXT.
    jo[c.key] = c.value;
    expectRefused(jo, c.key);
  }
}

// Values of the right form whose shape would not fit single precision: a number or
// point beyond float range, an infinite or NaN size or angle the builders draw from, an
// outline that runs beyond float range, or a centre and size whose derived points would.
// The refusal is a range refusal naming the shape, so that a document reader can leave
// out that shape alone; the target keeps its values as for any refusal.
TEST_F(ShapeJsonRefusal, ShapesBeyondSinglePrecision) {
  struct Case {
    const char *type;                                  // the kind the object is given
    std::vector<std::pair<const char *, TJson>> set;   // the values changed
    const char *key;                                   // the key the refusal names
  };
  // The largest float is about 3.4028e38. An ellipse centred at 3.0e38 with width 1e38 reaches
  // 3.5e38 and is refused. The arc's "w" is a full radius, so 5e37 already takes it from -3.0e38
  // to -3.5e38. The old ellipse would start at -3.0e38 - 1.7e38 = -4.7e38, and the two relative
  // moves end at 6e38.
  const std::vector<Case> cases = {
      {"S_HOLE", {{"sp", TJson::array({1e300, 0.0})}}, "sp"},
      {"S_HOLE", {{"sp", TJson::array({"1e39", "0"})}}, "sp"},
      {"S_HOLE", {{"ep", TJson::array({"0", "-INF"})}}, "ep"},
      {"S_HOLE", {{"ct", TJson::array({"NAN", "0"})}}, "ct"},
      {"S_HOLE", {{"bz2", TJson::array({0.0, -3.5e38})}}, "bz2"},
      {"S_HOLE", {{"StcIn", TJson::array({"INF", 0})}}, "StcIn"},
      {"S_HOLE", {{"mdrctr", TJson::array({0, "NAN"})}}, "mdrctr"},
      {"S_HOLE", {{"ctlgscl", TJson::array({1e39, 1})}}, "ctlgscl"},
      {"S_HOLE", {{"w", "1e39"}}, "w"},
      {"S_HOLE", {{"w", -1e300}}, "w"},
      {"S_HOLE", {{"thk", "1e39"}}, "thk"},
      {"ELLIPSE", {{"w", "INF"}}, "w"},
      {"LINE", {{"h", "NAN"}}, "h"},
      {"S_HOLE", {{"rt", "INF"}}, "rt"},
      {"ARC", {{"sta", "-INF"}}, "sta"},
      {"ARC", {{"swa", "NAN"}}, "swa"},
      {"TEXT", {{"fs", "INF"}}, "fs"},
      {"TEXT", {{"txst", "NAN"}}, "txst"},
      {"TEXT", {{"txrd", "-INF"}}, "txrd"},
      // Each number of the outline is a float, but the relative moves add up beyond one.
      {"BEZIER", {{"path", "M0,0 l3e38,0 l3e38,0 "}}, "path"},
      // Centres and sizes that are floats, and the points drawn from them that are not:
      // an ellipse and a dot reach half their size from the centre, an arc its radii.
      {"ELLIPSE", {{"ct", TJson::array({3.0e38, 0.0})}, {"w", "1e38"}}, "w"},
      {"ELLIPSE", {{"ct", TJson::array({0.0, -3.0e38})}, {"h", "1e38"}}, "h"},
      {"DOT", {{"ct", TJson::array({0.0, 3.0e38})}, {"w", "1e38"}}, "w"},
      {"ARC", {{"ct", TJson::array({-3.0e38, 0.0})}, {"w", "5e37"}}, "w"},
      // An old ellipse's left end is worked out from its centre and width.
      {"ELLIPSE", {{"sp", TJson::array({-3.0e38, 0.0})}, {"ct", TJson::array({-3.0e38, 0.0})}, {"w", "3.4E38"}},
       "w"},
  };
  for (const Case &c : cases) {
    TJson jo = base;
    // Just the kind is exchanged; the remaining keys of the hole stay in the object. The cases
    // that are read successfully below show that keys foreign to a kind do no harm.
    jo["type"] = c.type;
    for (const auto &[key, value] : c.set) jo[key] = value;
    SCOPED_TRACE(jo.dump());
    try {
      target->loadJson(jo, other.get());
      ADD_FAILURE() << "no error";
    } catch (const TShapeRangeError &e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""), std::string::npos) << e.what();
      // The name consists of the kind written in this object and the ID 31 that holeShape gave the
      // base, not of the line still held by the target.
      EXPECT_EQ(e.Shape, QString::fromLatin1(c.type) + " ID 31");
    }
    EXPECT_EQ(textOf(*target), before);
    EXPECT_EQ(target->PrickingIron(), iron.get());
  }

  // Just within: the same kinds a little nearer, read, fitting and written back.
  const std::vector<Case> within = {
      {"ELLIPSE", {{"ct", TJson::array({3.0e38, 0.0})}, {"w", "8e37"}}, "w"},
      {"DOT", {{"ct", TJson::array({0.0, 3.0e38})}, {"w", "8e37"}}, "w"},
      {"ARC", {{"ct", TJson::array({-3.0e38, 0.0})}, {"w", "4e37"}}, "w"},
      {"LINE", {{"sp", TJson::array({-3.4e38, 0.0})}, {"ep", TJson::array({3.4e38, 0.0})}}, "sp"},
  };
  for (const Case &c : within) {
    TJson jo = base;
    jo["type"] = c.type;
    for (const auto &[key, value] : c.set) jo[key] = value;
    SCOPED_TRACE(jo.dump());
    // The ellipse and the dot reach 3.0e38 + 4e37 = 3.4e38, just under the limit. The line is
    // accepted although its ends lie 6.8e38 apart, so a check on the distance between the points,
    // held as a float, would be too strict.
    auto s = freshShape();
    ASSERT_NO_THROW(s->loadJson(jo, nullptr));
    EXPECT_TRUE(s->fitsFloatRange());
    // Values this close to the limit must also survive their 15-digit text, where rounding could
    // push one over the edge.
    auto again = freshShape();
    ASSERT_NO_THROW(again->loadJson(parseJsonText(textOf(*s)), nullptr));
    EXPECT_EQ(textOf(*again), textOf(*s));
  }
}

TEST_F(ShapeJsonRefusal, NotAnObject) {
  // The array holds a complete, valid object, which must not be unwrapped and read. No key can be
  // blamed here, so the type of the exception and the unchanged target are what is checked.
  for (const TJson &jo : {TJson::array({base}), TJson(nullptr), TJson("shape"), TJson(3)}) {
    SCOPED_TRACE(jo.type_name());
    EXPECT_THROW(target->loadJson(jo, nullptr), std::runtime_error);
    EXPECT_EQ(textOf(*target), before);
  }
}

// ---------------------------------------------------------------------------------
// Fuzzing: mutated objects either read or are refused with std::runtime_error, never
// anything else; a refused read changes nothing; an accepted one writes back stably.

TJson randomValue(std::mt19937 &rng, int depth) {
  // Mixes texts that are right for some key with broken ones, such as a curve without points, a
  // bare "#" and bytes that are not UTF-8. Which of them fit depends on the key that mutate puts
  // them under.
  static const std::vector<std::string> texts = {
      "",       "-1",  "0",     "1",  "1.5",  "-0.0",  "1e39",   "-1E-5",    "1E-50", "NAN", "INF",
      "2147483648", "12.3999996185303", "3.4E38", " 7 ", "+3", "White", "#FF00FF00", "#", "$FF", "Dash",
      "{01234567-89AB-CDEF-0123-456789ABCDEF}", "M1,2 L3,4 Z ", "M1,2 C", "M0,0 Q1,1 2,0 T4,0 ",
      "m1,1 h2 v2 z", "M1 2 3 4", "\xE9\x9D\xA9", "\xFF\xFE", "null"};
  // Gives an index from 0 to n - 1; n must not be 0, as the remainder would be undefined.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // Arrays and objects are cases 8 and 9. Beyond depth 2 the choice is limited to 0 to 7, the
  // values without children, and that ends the recursion.
  switch (pick(depth > 2 ? 8 : 10)) {
    case 0: return nullptr;
    case 1: return pick(2) == 0;
    // The generator gives 32-bit values, which are widened before the multiplication. Results run
    // from about -1.76e13 to 4.29e9, so most do not fit a 32-bit integer key.
    case 2: return static_cast<std::int64_t>(rng()) - static_cast<std::int64_t>(rng()) * 4096;
    // At least 2 to the power 64 minus 2 to the power 32, so the number fits an unsigned 64-bit
    // integer but no signed one.
    case 3: return std::numeric_limits<std::uint64_t>::max() - rng();
    case 4: {
      // Pairs around the limits: 3.0e38 fits a float and 3.5e38 does not, while 2147483648.0 is
      // whole but one above the largest 32-bit integer.
      static const double doubles[] = {0.5, -3.25, 1e300, -1e-300, 3.0e38, 3.5e38, 7.0, 1e-45, 2147483648.0};
      return doubles[pick(std::size(doubles))];
    }
    case 5:
    case 6: return texts[pick(texts.size())];
    case 7: {
      std::string s;
      // Up to 11 arbitrary bytes, often not valid UTF-8 and possibly including zero bytes.
      for (std::size_t n = pick(12); n > 0; --n) s += static_cast<char>(rng() % 256);
      return s;
    }
    case 8: {
      TJson a = TJson::array();
      for (std::size_t n = pick(4); n > 0; --n) a.push_back(randomValue(rng, depth + 1));
      return a;
    }
    default: {
      TJson o = TJson::object();
      for (std::size_t n = pick(3); n > 0; --n) o["k" + std::to_string(n)] = randomValue(rng, depth + 1);
      return o;
    }
  }
}

void mutate(TJson &jo, std::mt19937 &rng) {
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // Without this an empty object would make pick divide by zero.
  if (jo.empty()) return;
  // The key is copied, because the text inside the object is gone after an erase. The reference to
  // the value must likewise not be used once a key has been erased or added.
  const std::string key = std::next(jo.begin(), static_cast<std::ptrdiff_t>(pick(jo.size()))).key();
  TJson &value = jo[key];
  switch (pick(5)) {
    case 0: jo.erase(key); break;
    case 1: value = randomValue(rng, 0); break;
    case 2:  // truncate a text, possibly inside a multi-byte character
      if (value.is_string()) {
        auto &s = value.get_ref<std::string &>();
        // The new length runs from 0 to the full size, so the text may also stay as it is.
        s.resize(pick(s.size() + 1));
      }
      break;
    case 3:  // damage an element of an array (a point)
      if (value.is_array() && !value.empty()) {
        // One half of the cases shortens the array, which leaves a point with one coordinate. The
        // other half replaces an element, starting at depth 1 because the value already lies
        // inside an array.
        if (pick(2) == 0)
          value.erase(value.size() - 1);
        else
          value[pick(value.size())] = randomValue(rng, 1);
      }
      break;
    // Adds a key the writer does not know, or overwrites one added by an earlier mutation.
    default: jo["extra" + std::to_string(pick(3))] = randomValue(rng, 0); break;
  }
}

TEST(ShapeJsonFuzz, MutatedObjectsNeverCrash) {
  RoundTripShapes set;
  std::vector<TJson> bases;
  for (const auto &s : set.shapes) {
    TJson jo = s->toJson();
    // Each base gets a text of three-byte characters, so the truncation in mutate can cut through
    // one whatever the kind of shape.
    jo["tx"] = "Leder \xE9\x9D\xA9\xE9\x9D\xA9";
    bases.push_back(std::move(jo));
  }
  const TJson original = lineShape()->toJson();
  auto target = freshShape();
  target->loadJson(original, nullptr);
  const std::string before = textOf(*target);

  // The fixed seed makes a failing iteration come back under the same number when the same build
  // runs again. Adding or moving a call to rng changes all later objects.
  std::mt19937 rng(20240611u);
  int accepted = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    TJson jo = bases[rng() % bases.size()];
    // One to three mutations, applied to a copy of the base, so damage does not build up from one
    // iteration to the next.
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) mutate(jo, rng);
    try {
      target->loadJson(jo, nullptr);
    } catch (const std::runtime_error &) {
      ++refused;
      ASSERT_EQ(textOf(*target), before) << "iteration " << i;
      // The target still equals the original, as the assertion has just shown, so it can be used
      // again without a reload.
      continue;
    } catch (const std::exception &e) {
      // Reached by standard exceptions outside the runtime_error family, for example
      // std::out_of_range. They count as failures even if the target is unchanged.
      FAIL() << "iteration " << i << ": " << e.what();
    }
    ++accepted;
    ASSERT_TRUE(target->fitsFloatRange()) << "iteration " << i;
    // What was accepted writes valid text that reads back to the same text.
    std::string first;
    // The comparison starts from the text written after the read, not from the mutated object,
    // since the writer brings accepted variants into one form: a JSON number 7 comes back as a
    // string. From that text on, another read and write must change nothing. Writing must also
    // cope with damaged texts that were accepted.
    ASSERT_NO_THROW(first = textOf(*target)) << "iteration " << i;
    auto again = freshShape();
    ASSERT_NO_THROW(again->loadJson(parseJsonText(first), nullptr)) << "iteration " << i << ": " << first;
    ASSERT_EQ(textOf(*again), first) << "iteration " << i;
    // Optional keys absent from the original would keep what was just read: start over.
    target = freshShape();
    target->loadJson(original, nullptr);
  }
  // Both outcomes were exercised.
  EXPECT_GT(accepted, 200);
  // If the mutations became so harsh or so mild that nearly all objects went one way, the loop
  // would pass while testing little. At least 201 of the 4000 must fall on each side.
  EXPECT_GT(refused, 200);
}

}  // namespace
}  // namespace quillon
