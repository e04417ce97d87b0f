/*
 * Keeps an ordered list of raw shape pointers together with the layers, page settings and change
 * times that go with it. A layer lives in four containers at once: FLayers holds the order of the
 * ids, and three maps hold name, visibility and independence, so adding, deleting and copying
 * touch all four. Destroying a list frees no shape; that is left to freeShapes, which clearAll
 * also uses. Shape and group IDs come from one counter, LastID, which updateLastID realigns with
 * the shapes present. A new list starts with one layer but no print pages.
 */
#include "model/shape_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quillon {

TShapeList::TShapeList(const QString &layerCaption) : LayerCaption(layerCaption) { addFirstLayer(); }

TShapeList::~TShapeList() = default;  // the shapes are not ours to free

void TShapeList::addFirstLayer() { addLayer(-1, QString(), true); }

int TShapeList::IndexOf(const TQN_Path *shape) const {
  auto it = std::find(FItems.begin(), FItems.end(), shape);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

std::unique_ptr<TShapeList> TShapeList::borrowing(const TShapeList &layersFrom, const std::vector<TQN_Path *> &shapes) {
  auto list = std::make_unique<TShapeList>(layersFrom.LayerCaption);
  // Replaces the first layer the constructor made, so the lent list has exactly the layers of
  // `layersFrom`. They are copies: later layer changes in one list do not show in the other.
  list->copyLayersFrom(layersFrom);
  list->FItems = shapes;
  return list;
}

int TShapeList::Append(TQN_Path *shape) {
  FItems.push_back(shape);
  return Count() - 1;
}

void TShapeList::Insert(int index, TQN_Path *shape) {
  if (index < 0 || index > Count()) throw std::out_of_range("shape list index out of bounds");
  FItems.insert(FItems.begin() + index, shape);
}

void TShapeList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("shape list index out of bounds");
  FItems.erase(FItems.begin() + index);
}

int TShapeList::Remove(TQN_Path *shape) {
  const int i = IndexOf(shape);
  if (i >= 0) Delete(i);
  return i;
}

void TShapeList::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count())
    throw std::out_of_range("shape list index out of bounds");
  TQN_Path *s = FItems[static_cast<std::size_t>(from)];
  FItems.erase(FItems.begin() + from);
  // `to` is the shape's final index, counted after the removal: moving A from 0 to 2 in A B C D
  // first leaves B C D, then gives B C A D. With `to` at the last index the insert lands on end(),
  // which is valid.
  FItems.insert(FItems.begin() + to, s);
}

void TShapeList::Exchange(int a, int b) {
  if (a < 0 || a >= Count() || b < 0 || b >= Count()) throw std::out_of_range("shape list index out of bounds");
  std::swap(FItems[static_cast<std::size_t>(a)], FItems[static_cast<std::size_t>(b)]);
}

int TShapeList::add(TQN_Path *shape, int layer) {
  shape->FLayerID = layer;
  return Append(shape);
}

int TShapeList::getNextID() {
  // Tested before the increment, since overflowing a signed int is undefined. From a LastID of 0
  // the first ID issued is 1.
  if (LastID >= std::numeric_limits<int>::max()) throw std::overflow_error("the document has no shape IDs left");
  return ++LastID;
}

void TShapeList::updateLastID() {
  int last = 0;
  // Groups draw on the same counter as shapes, so both IDs count; an empty list goes back to 0.
  for (const TQN_Path *s : FItems) last = std::max({last, s->ID(), s->FGroupID});
  LastID = last;
}

namespace {
// The number a layer's default name shows: its id plus one (without overflow at the top
// of the 32-bit range, which a file may name).
QString layerNumberText(int id) { return QString::number(static_cast<qint64>(id) + 1); }
}  // namespace

bool TShapeList::hasLayerEntry(int id) const {
  return FLayerDict.count(id) || FLayerVisible.count(id) || FIsIndependentLayer.count(id);
}

int TShapeList::addLayer(int layerId, const QString &name, bool visible) {
  int id = layerId;
  QString layerName = name;
  bool isVisible = visible;
  if (layerId < 0) {
    // Highest id plus one, so gaps are not reused: with layers 0 and 5 the new one gets id 6 and a
    // name ending in 7. The passed name and visibility are ignored on this path.
    const int highest = FLayers.empty() ? -1 : *std::max_element(FLayers.begin(), FLayers.end());
    if (highest >= std::numeric_limits<int>::max()) throw std::overflow_error("the document has no layer IDs left");
    id = highest + 1;
    layerName = LayerCaption + QLatin1Char(' ') + layerNumberText(id);
    isVisible = true;
  }
  // Refuse a duplicate before touching anything, so a failed add leaves the layers whole.
  if (hasLayerEntry(id)) throw std::runtime_error("Duplicates not allowed: layer " + std::to_string(id));
  FLayers.push_back(id);
  FLayerDict[id] = layerName;
  FLayerVisible[id] = isVisible;
  FIsIndependentLayer[id] = false;
  return id;
}

void TShapeList::deleteLayer(int layerId) {
  // Shapes on the layer keep their FLayerID, so restoreLayers would bring the id back under a
  // default name. An unknown id changes nothing.
  FLayerVisible.erase(layerId);
  FIsIndependentLayer.erase(layerId);
  FLayerDict.erase(layerId);
  auto it = std::find(FLayers.begin(), FLayers.end(), layerId);
  if (it != FLayers.end()) FLayers.erase(it);
}

bool TShapeList::GetlayerVisible(int id) const {
  // Uses find because operator[] would insert an entry for an unknown id, and hasLayerEntry would
  // then report it.
  auto it = FLayerVisible.find(id);
  return it != FLayerVisible.end() && it->second;
}

void TShapeList::SetlayerVisible(int id, bool value) {
  auto it = FLayerVisible.find(id);
  if (it == FLayerVisible.end()) throw std::runtime_error("Item not found: layer " + std::to_string(id));
  it->second = value;
}

bool TShapeList::GetIsIndependentLayer(int id) const {
  auto it = FIsIndependentLayer.find(id);
  return it != FIsIndependentLayer.end() && it->second;
}

void TShapeList::SetIsIndependentLayer(int id, bool value) {
  auto it = FIsIndependentLayer.find(id);
  if (it == FIsIndependentLayer.end()) throw std::runtime_error("Item not found: layer " + std::to_string(id));
  it->second = value;
}

QString TShapeList::GetLayerName(int id) const {
  if (!FLayerVisible.count(id)) return QString();
  auto it = FLayerDict.find(id);
  return it == FLayerDict.end() ? QString() : it->second;
}

void TShapeList::SetLayerName(int id, const QString &name) {
  auto it = FLayerDict.find(id);
  if (it == FLayerDict.end()) throw std::runtime_error("Item not found: layer " + std::to_string(id));
  it->second = name;
}

void TShapeList::copyLayersFrom(const TShapeList &AShapeList) {
  FLayers = AShapeList.FLayers;
  FLayerDict = AShapeList.FLayerDict;
  FLayerVisible = AShapeList.FLayerVisible;
  FIsIndependentLayer = AShapeList.FIsIndependentLayer;
}

void TShapeList::restoreLayers() {
  for (const TQN_Path *s : FItems) {
    const int id = s->FLayerID;
    if (std::find(FLayers.begin(), FLayers.end(), id) != FLayers.end()) continue;
    // An id absent from FLayers may still sit in a map, since Layers() hands out the order vector
    // for editing; going on would overwrite that layer's settings.
    if (hasLayerEntry(id)) throw std::runtime_error("Duplicates not allowed: layer " + std::to_string(id));
    FLayers.push_back(id);
    FLayerVisible[id] = true;
    FLayerDict[id] = QStringLiteral("Layer ") + layerNumberText(id);
    FIsIndependentLayer[id] = false;
  }
}

void TShapeList::clearPrintPagesInfo() {
  FPrintOffset.assign(1, TPointF{0.0f, 0.0f});
  FPrintTarget.assign(1, true);
  FPrintScalePos.assign(1, 0);
}

void TShapeList::freeShapes() {
  // Must not run on a list made by borrowing, whose shapes belong to another owner.
  for (TQN_Path *s : FItems) delete s;
  FItems.clear();
}

void TShapeList::clearAll() {
  Memo.clear();
  freeShapes();
  FLayers.clear();
  FLayerDict.clear();
  FLayerVisible.clear();
  FIsIndependentLayer.clear();
  // Has to follow the clearing of FLayers and the maps: with no layer left, addLayer picks id 0.
  addFirstLayer();
  clearPrintPagesInfo();
  IsChanged = false;
  LastChangeTime = 0.0;
  LastSavedTime = 0.0;
  LastOperatedTime = 0.0;
  NumAlwaysShowStitchSimulator = 0;
}

void TShapeList::countNumOfAlwaysShowStitchSimulator() {
  NumAlwaysShowStitchSimulator = static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [](const TQN_Path *s) { return s->FAlwaysShowStitchSimulator; }));
}

}  // namespace quillon
