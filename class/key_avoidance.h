// The keys of other classes that a class made with `new --avoid` keeps
// clear of, so that parallel classes (or next year's) cannot copy from each
// other. Their records are read without their locks (a record is replaced
// whole), so classes that avoid each other never wait on each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "class/class_folder.h"

namespace zorbi {

class AvoidedKeys {
 public:
  AvoidedKeys();
  bool Has(uint16_t key) const { return holder_[key] >= 0; }
  // Who has the key, as a message names him: "Name (id) in the class DIR".
  const std::string& Holder(uint16_t key) const { return holders_[static_cast<std::size_t>(holder_[key])]; }
  // The first holder of a key is the one named.
  void Add(uint16_t key, std::string holder);
  // The keys as the planner takes them: one flag a key.
  std::vector<bool> Taken() const;
  int classes = 0;  // how many classes were read

 private:
  std::vector<std::int32_t> holder_;  // by key: an index into holders_, -1 for none
  std::vector<std::string> holders_;  // at most one a key
};

// The keys of the classes in `paths`: each a class folder (one that holds a
// roster.csv), or a folder whose folders are classes. The class `own` is
// passed over wherever it is met. A path that holds no class, or a record
// that does not read, refuses the run: its keys would go unavoided.
AvoidedKeys ReadAvoidedKeys(const std::vector<std::string>& paths, const ClassFolder& own);

}  // namespace zorbi
