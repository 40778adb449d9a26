#pragma once

// What the page layer reads from a page's markup: its start tags with
// their attributes in document order, the title, the visible text and the
// contents of its script elements. Tag and attribute names are lower-case,
// attribute values and text have their character references resolved.
// Unclosed tags, stray brackets and unknown references are taken as text,
// never refused.

#include <string>
#include <utility>
#include <vector>

#include "engine/common/Types.h"

namespace Orvex {

struct MarkupElement {
  std::u16string mTag;
  std::vector<std::pair<std::u16string, std::u16string>> mAttributes;

  // The value of an attribute (lower-case name), or null without one.
  const std::u16string* Attribute(const std::u16string& name) const;
};

class PageMarkup {
 public:
  // A page keeps at most this many elements; later ones are read as
  // elements (their contents stay what they are) but not kept.
  static constexpr size_t kMaxElements = 65536;
  // An element keeps its first this many attributes.
  static constexpr size_t kMaxAttributes = 64;

  explicit PageMarkup(const std::u16string& text);

  const std::vector<MarkupElement>& Elements() const { return mElements; }
  // The first title element's text, blanks collapsed.
  const std::u16string& Title() const { return mTitle; }
  // The visible text: blanks collapsed, one line per block.
  const std::u16string& Text() const { return mText; }
  const std::vector<std::u16string>& Scripts() const { return mScripts; }
  // How many elements were read beyond kMaxElements.
  size_t DroppedElements() const { return mDroppedElements; }

  // Resolves character references (&amp; &#38; &#x26; ...).
  static std::u16string ResolveReferences(const std::u16string& text);

 private:
  void Parse(const std::u16string& text);
  size_t ParseStartTag(const std::u16string& text, size_t at);
  size_t ParseEndTag(const std::u16string& text, size_t at);
  // The raw content of a script, style, title or textarea element from at
  // to its end tag; returns the position after that end tag.
  size_t RawContent(const std::u16string& text, size_t at, const std::u16string& tag, std::u16string& content);
  // The text [begin, end) with its references resolved.
  void AddText(const std::u16string& text, size_t begin, size_t end);
  void AddVisible(const std::u16string& text, size_t begin, size_t end);
  void EndLine();

  std::vector<MarkupElement> mElements;
  std::u16string mTitle;
  std::u16string mText;
  std::vector<std::u16string> mScripts;
  _bool mHaveTitle = _false;
  size_t mDroppedElements = 0;
};

}  // namespace Orvex
