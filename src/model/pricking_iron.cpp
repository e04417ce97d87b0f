/*
 * Turns irons and iron groups into JSON and back, and blade letters into indices and back. Loading
 * goes through requiredValue, which makes an absent key an exception naming the object and the
 * key; the typed readers then check the kind of value. A group hands its "iron" object to the
 * iron's own loader, so a fault inside it is worded as the iron's. Numbers other than indices are
 * written as text, a form the readers take as well as JSON numbers.
 */
#include "model/pricking_iron.h"

#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace quillon {

namespace {


// The position in this array is the index in both conversions, so a change of order changes what
// every index means.
constexpr std::array<const char *, 4> kBladeLetters = {"D", "F", "L", "R"};

[[noreturn]] void failKey(const char *AWhat, const std::string &AKey, const char *AProblem) {
  throw std::runtime_error(std::string(AWhat) + ": key \"" + AKey + "\" " + AProblem);
}

// The result refers into AJson and is valid only as long as that value is.
const TJson &requiredValue(const TJson &AJson, const char *AWhat, const std::string &AKey) {
  if (!AJson.is_object()) throw std::runtime_error(std::string(AWhat) + ": not a JSON object");
  const auto it = AJson.find(AKey);
  if (it == AJson.end()) failKey(AWhat, AKey, "is missing");
  return *it;
}

std::string readText(const TJson &AJson, const std::string &AKey) {
  const TJson &value = requiredValue(AJson, "pricking iron", AKey);
  if (!value.is_string()) failKey("pricking iron", AKey, "is not a text");
  return value.get<std::string>();
}

// A JSON number or a number text with "."; with AAcceptComma a text that fails is tried
// again with every "," taken as ".". Infinity, NaN and numbers beyond single precision do
// not convert.
float readNumber(const TJson &AJson, const std::string &AKey, bool AAcceptComma) {
  const TJson &value = requiredValue(AJson, "pricking iron", AKey);
  TJsonRead<double> number = readJsonNumber(value);
  // For example "3,85" fails the first reading and gives 3.85 here.
  if (number.Fault == TJsonFault::BadValue && AAcceptComma) {
    if (const auto d = parseDoubleAcceptComma(value.get_ref<const std::string &>())) number = {*d};
  }
  // The comparison is negated so that NaN, which compares false with everything, is refused too.
  // It stands before the cast because a double such as 1e39 does not fit in a float.
  if (!number || !(std::fabs(number.Value) <= FLT_MAX)) failKey("pricking iron", AKey, "is not a number");
  return static_cast<float>(number.Value);
}

int readCount(const TJson &AElement) {
  if (const TJsonRead<int> count = readJsonInt(AElement)) return count.Value;
  throw std::runtime_error("pricking iron group: key \"blades\" holds a value that is not an integer");
}

}  // namespace

int BladeTypeToIndex(const std::string &ABladeType) {
  for (std::size_t i = 0; i < kBladeLetters.size(); ++i)
    if (ABladeType == kBladeLetters[i]) return static_cast<int>(i);
  return -1;
}

std::string BladeIndexToType(int AIndex) {
  // Tested while still signed: the -1 that BladeTypeToIndex gives for an unknown letter would
  // become a huge position after the cast.
  if (AIndex < 0 || AIndex >= static_cast<int>(kBladeLetters.size())) return {};
  return kBladeLetters[static_cast<std::size_t>(AIndex)];
}

std::unique_ptr<TPrickingIron> TPrickingIron::Clone() const {
  return std::make_unique<TPrickingIron>(*this);
}

void TPrickingIron::loadJson(const TJson &AJson) {
  // Each value is stored before the next key is read, so a failure part-way leaves the
  // earlier values in place.
  Name = readText(AJson, "nm");
  BladeType = readText(AJson, "bt");
  // Only the pitch may be written with a decimal comma; "0,6" as a width throws.
  Pitch = readNumber(AJson, "p", true);
  Width = readNumber(AJson, "w", false);
  Height = readNumber(AJson, "h", false);
  Angle = readNumber(AJson, "a", false);
}

TJson TPrickingIron::toJsonObjectFull() const {
  TJson obj = TJson::object();
  obj["nm"] = Name;
  obj["bt"] = BladeType;
  obj["p"] = floatToText(Pitch);
  obj["w"] = floatToText(Width);
  obj["h"] = floatToText(Height);
  obj["a"] = floatToText(Angle);
  return obj;
}

TJson TPrickingIron::toJsonObjectMinimal() const {
  TJson obj = TJson::object();
  obj["bt"] = BladeType;
  obj["p"] = floatToText(Pitch);
  return obj;
}

TPrickingIronGroup::TPrickingIronGroup(bool AIsSystemGroup)
    : PrickingIron(std::make_unique<TPrickingIron>()), IsSystemGroup(AIsSystemGroup) {}

void TPrickingIronGroup::addPrickingIron(int NumOfBlades) {
  if (std::find(AvailableBlades.begin(), AvailableBlades.end(), NumOfBlades) != AvailableBlades.end())
    return;
  // The whole list is sorted, so counts a load left unsorted fall into order too: {1, 9, 5} with 2
  // added becomes {1, 2, 5, 9}.
  AvailableBlades.push_back(NumOfBlades);
  std::sort(AvailableBlades.begin(), AvailableBlades.end());
}

TJson TPrickingIronGroup::toJsonObject() const {
  TJson obj = TJson::object();
  obj["iron"] = PrickingIron->toJsonObjectFull();
  TJson blades = TJson::array();
  for (int count : AvailableBlades) blades.push_back(std::to_string(count));
  obj["blades"] = std::move(blades);
  obj["system_iron"] = IsSystemGroup;
  return obj;
}

void TPrickingIronGroup::loadJson(const TJson &AJson) {
  const TJson &iron = requiredValue(AJson, "pricking iron group", "iron");
  if (!iron.is_object()) failKey("pricking iron group", "iron", "is not an object");
  // Filled in place, never replaced, so pointers to the iron stay good across a load.
  PrickingIron->loadJson(iron);

  if (const auto it = AJson.find("blades"); it != AJson.end() && it->is_array()) {
    // Counts join those already held: a new group starts with 1, so ["5","2"] gives {1, 5, 2}.
    for (const TJson &element : *it) {
      const int count = readCount(element);
      if (std::find(AvailableBlades.begin(), AvailableBlades.end(), count) == AvailableBlades.end())
        AvailableBlades.push_back(count);
    }
  }

  if (const auto it = AJson.find("system_iron"); it != AJson.end()) {
    if (!it->is_boolean()) failKey("pricking iron group", "system_iron", "is not a boolean");
    IsSystemGroup = it->get<bool>();
  }
}

}  // namespace quillon
