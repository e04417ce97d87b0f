#pragma once
// Parsing JSON text whose bulk is one long array in the root object, handing each item of
// that array over as soon as it is read: a reader that turns each item into its own
// object right away never holds the values of all items at once.
#include <string_view>

#include "platform/json_fwd.h"

namespace quillon {

// What parseJsonTextHandingItems hands over: the items of the array held by one member of
// the root object.
class TJsonItemReceiver {
 public:
  virtual ~TJsonItemReceiver() = default;
  // An array for the member begins. When the root gives the member more than once, a
  // later array begins again: its last value is the one that counts, as in parseJsonText.
  virtual void arrayStarts() = 0;
  // The next item of that array, whole.
  virtual void item(TJson &&value) = 0;
};

// parseJsonText, with its limits and messages, except that the items of an array held by
// the root object's member `member` go to `receiver` as each is read; in the value
// returned that member holds an empty array. Items nested deeper, a member of that name
// in a nested object, and a member value that is not an array are kept as parseJsonText
// keeps them. A failure (malformed or too deeply nested text) throws as parseJsonText
// does, also after some items were handed over.
TJson parseJsonTextHandingItems(std::string_view text, std::string_view member, TJsonItemReceiver &receiver);

}  // namespace quillon
