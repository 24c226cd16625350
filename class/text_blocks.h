// Texts kept in blocks that never move, so that views of them stay valid
// however many are added and wherever their owner is moved: for the cells of
// many students, without a string of its own for each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zorbi {

class TextBlocks {
 public:
  // A copy of `text` that lives as long as the blocks.
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > room_) {
      last_size_ = std::max(kBlock, text.size());
      blocks_.push_back(std::make_unique<char[]>(last_size_));
      room_ = last_size_;
    }
    char* at = blocks_.back().get() + (last_size_ - room_);
    std::copy(text.begin(), text.end(), at);
    room_ -= text.size();
    return {at, text.size()};
  }

 private:
  static constexpr std::size_t kBlock = 64 << 10;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t last_size_ = 0;
  std::size_t room_ = 0;  // what is left of the last block
};

}  // namespace zorbi
