/*
 * Serves a template's lines either from memory or from a file opened anew for each pass. The
 * constructor picks the way by reading until the end or past the byte limit. Start must run before
 * AtEnd and ReadLine, because a template that is not kept has no reader until then.
 */
#include "class/template_text.h"

#include "generator/output_file_set.h"

namespace zorbi {

TemplateText::TemplateText(std::string path) : path_(std::move(path)) {
  TextReader reader(path_, kTemplateFile);
  reader.Open();
  std::size_t bytes = 0;
  while (!reader.AtEnd() && bytes <= kKeptTemplateBytes) {
    lines_.push_back(reader.ReadLine());
    // The extra 2 makes empty lines count as well, so the number of kept lines is bounded too.
    bytes += lines_.back().size() + 2;
  }
  kept_ = reader.AtEnd();
  reader.Close();
  if (!kept_) lines_.clear();
}

void TemplateText::Start() {
  next_ = 0;
  if (kept_) return;
  if (reader_) reader_->Close();
  reader_ = std::make_unique<TextReader>(path_, kTemplateFile);
  reader_->Open();
}

bool TemplateText::AtEnd() { return kept_ ? next_ == lines_.size() : reader_->AtEnd(); }

std::string_view TemplateText::ReadLine() {
  if (kept_) return lines_[next_++];
  line_ = reader_->ReadLine();
  return line_;
}

}  // namespace zorbi
