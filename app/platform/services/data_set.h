#pragma once
// DataSet: a database of image targets, made by the object tracker and loaded by name from
// the app's assets. Activating it on the tracker gives every target a scene object with a
// Trackable component.
#include <string>

namespace arbook {

class DataSet {
 public:
  virtual ~DataSet() = default;
  // Reads the database named `name` (a plain name, no folders) from the app's assets; false
  // when it is missing, unreadable or malformed, and the data set then stays empty.
  virtual bool Load(const std::string& name) = 0;
  // The database it holds once loaded; empty before.
  virtual const std::string& name() const = 0;
};

}  // namespace arbook
