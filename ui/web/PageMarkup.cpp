#include "ui/web/PageMarkup.h"

#include <algorithm>
#include <string_view>

namespace Orvex {

namespace {

// The ';' of a reference lies at most this many units after its '&'.
constexpr size_t kReferenceReach = 10;

_bool IsReferenceUnit(_char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}
_bool IsBlank(_char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
_bool IsLetter(_char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
_char Lower(_char c) { return c >= 'A' && c <= 'Z' ? static_cast<_char>(c + 32) : c; }

// Elements whose start or end begins a new line of the visible text.
_bool IsBlock(const std::u16string& tag) {
  static constexpr std::u16string_view kBlocks[] = {u"p",  u"div", u"br", u"li", u"tr",    u"h1",   u"h2", u"h3",
                                                    u"h4", u"h5",  u"h6", u"ul", u"ol", u"table", u"body", u"hr"};
  if (tag.empty() || tag.size() > 5) return _false;
  const std::u16string_view name(tag);
  for (const std::u16string_view block : kBlocks) {
    if (name == block) return _true;
  }
  return _false;
}

// A run of blanks is only remembered, then written as one space before the next other character.
// Leading and trailing blanks therefore vanish: "  a \n b " gives "a b".
std::u16string Collapse(const std::u16string& text) {
  std::u16string out;
  _bool blank = _false;
  for (_char c : text) {
    if (IsBlank(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += u' ';
    blank = _false;
    out += c;
  }
  return out;
}

void AppendCodePoint(std::u16string& out, unsigned long code) {
  // Zero, lone surrogates and codes past the Unicode range become U+FFFD, so a numeric reference
  // cannot put half a surrogate pair into the text.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    out += static_cast<_char>(0xFFFD);
  } else if (code >= 0x10000) {
    // Splits the code into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D
    // and lower ten bits 0xDE00.
    code -= 0x10000;
    out += static_cast<_char>(0xD800 + (code >> 10));
    out += static_cast<_char>(0xDC00 + (code & 0x3FF));
  } else {
    out += static_cast<_char>(code);
  }
}

}  // namespace

// With duplicate attributes the first one wins. The pointer leads into mAttributes and is valid
// only while the element stays in place unchanged.
const std::u16string* MarkupElement::Attribute(const std::u16string& name) const {
  for (const auto& attribute : mAttributes) {
    if (attribute.first == name) return &attribute.second;
  }
  return _null;
}

PageMarkup::PageMarkup(const std::u16string& text) { Parse(text); }

std::u16string PageMarkup::ResolveReferences(const std::u16string& text) {
  struct Named {
    const char16_t* mName;
    _char mChar;
  };
  static const Named kNamed[] = {{u"amp", u'&'},  {u"lt", u'<'},   {u"gt", u'>'},
                                 {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0}};
  if (text.find(u'&') == std::u16string::npos) return text;
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    // A reference's ';' is at most ten units after the '&', behind letters,
    // digits and '#' only: look no further.
    const size_t last = std::min(text.size(), i + kReferenceReach + 1);
    size_t end = i + 1;
    while (end < last && IsReferenceUnit(text[end])) ++end;
    if (end == last || text[end] != ';') {
      out += text[i];
      continue;
    }
    std::u16string name = text.substr(i + 1, end - i - 1);
    _bool done = _false;
    if (name.size() >= 2 && name[0] == '#') {
      _bool hex = name[1] == 'x' || name[1] == 'X';
      unsigned long code = 0;
      size_t digits = 0;
      for (size_t k = hex ? 2 : 1; k < name.size(); ++k, ++digits) {
        _char c = Lower(name[k]);
        int value = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (value < 0 || code > 0x10FFFF) {
          digits = 0;
          break;
        }
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(value);
      }
      if (digits > 0) {
        AppendCodePoint(out, code);
        done = _true;
      }
    } else {
      for (const Named& named : kNamed) {
        if (name == named.mName) {
          out += named.mChar;
          done = _true;
          break;
        }
      }
    }
    if (done) {
      i = end;
    } else {
      out += text[i];
    }
  }
  return out;
}

void PageMarkup::Parse(const std::u16string& text) {
  size_t i = 0;
  size_t textStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t next = i;
    if (text.compare(i, 4, u"<!--") == 0) {
      size_t end = text.find(u"-->", i + 4);
      next = end == std::u16string::npos ? text.size() : end + 3;
    } else if (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')) {
      size_t end = text.find(u'>', i);
      next = end == std::u16string::npos ? text.size() : end + 1;
    } else if (i + 1 < text.size() && text[i + 1] == '/' && i + 2 < text.size() && IsLetter(text[i + 2])) {
      AddText(text, textStart, i);
      next = ParseEndTag(text, i);
      textStart = next;
      i = next;
      continue;
    } else if (i + 1 < text.size() && IsLetter(text[i + 1])) {
      AddText(text, textStart, i);
      next = ParseStartTag(text, i);
      textStart = next;
      i = next;
      continue;
    } else {
      ++i;
      continue;
    }
    AddText(text, textStart, i);
    textStart = next;
    i = next;
  }
  AddText(text, textStart, text.size());
  // Lines end without blanks; no empty line at either end.
  while (!mText.empty() && (mText.back() == '\n' || mText.back() == ' ')) mText.pop_back();
}

size_t PageMarkup::ParseStartTag(const std::u16string& text, size_t at) {
  size_t i = at + 1;
  MarkupElement element;
  const size_t nameStart = i;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != '>' && text[i] != '/') ++i;
  element.mTag.assign(text, nameStart, i - nameStart);
  for (_char& c : element.mTag) c = Lower(c);
  while (i < text.size() && text[i] != '>') {
    if (IsBlank(text[i]) || text[i] == '/') {
      ++i;
      continue;
    }
    std::u16string name;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/') {
      name += Lower(text[i++]);
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::u16string value;
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        _char quote = text[i++];
        size_t end = text.find(quote, i);
        if (end == std::u16string::npos) end = text.size();
        value = text.substr(i, end - i);
        i = end < text.size() ? end + 1 : end;
      } else {
        while (i < text.size() && !IsBlank(text[i]) && text[i] != '>') value += text[i++];
      }
    }
    if (!name.empty() && element.mAttributes.size() < kMaxAttributes) {
      element.mAttributes.emplace_back(name, ResolveReferences(value));
    }
  }
  if (i < text.size()) ++i;
  if (IsBlock(element.mTag)) EndLine();
  const size_t length = element.mTag.size();
  const _bool raw = length >= 5 && length <= 8 &&
                    (element.mTag == u"script" || element.mTag == u"style" || element.mTag == u"title" ||
                     element.mTag == u"textarea");
  // Only a raw-content element needs its tag once it is kept.
  const std::u16string tag = raw ? element.mTag : std::u16string();
  if (mElements.size() < kMaxElements) {
    mElements.push_back(std::move(element));
  } else {
    ++mDroppedElements;
  }
  if (raw) {
    std::u16string content;
    i = RawContent(text, i, tag, content);
    if (tag == u"script") mScripts.push_back(content);
    if (tag == u"title" && !mHaveTitle) {
      mTitle = Collapse(ResolveReferences(content));
      mHaveTitle = _true;
    }
    if (tag == u"textarea") AddText(content, 0, content.size());
  }
  return i;
}

// End tags are not matched against open elements; they only end a line when the name is a block.
// "</p><p>" makes one line break, as EndLine adds none after another.
size_t PageMarkup::ParseEndTag(const std::u16string& text, size_t at) {
  size_t i = at + 2;
  std::u16string tag;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != '>') tag += Lower(text[i++]);
  size_t end = text.find(u'>', i);
  if (IsBlock(tag)) EndLine();
  return end == std::u16string::npos ? text.size() : end + 1;
}

size_t PageMarkup::RawContent(const std::u16string& text, size_t at, const std::u16string& tag,
                              std::u16string& content) {
  std::u16string closing = u"</" + tag;
  size_t end = at;
  // The bound keeps the comparison inside the text. If the loop runs out, end is past the last
  // possible match, which the test below reads as a missing end tag.
  for (; end + closing.size() <= text.size(); ++end) {
    size_t k = 0;
    while (k < closing.size() && Lower(text[end + k]) == closing[k]) ++k;
    if (k == closing.size()) break;
  }
  if (end + closing.size() > text.size()) {
    content = text.substr(at);
    return text.size();
  }
  content = text.substr(at, end - at);
  size_t close = text.find(u'>', end);
  return close == std::u16string::npos ? text.size() : close + 1;
}

void PageMarkup::AddText(const std::u16string& text, size_t begin, size_t end) {
  if (begin >= end) return;
  if (std::find(text.begin() + begin, text.begin() + end, u'&') == text.begin() + end) {
    AddVisible(text, begin, end);
    return;
  }
  const std::u16string resolved = ResolveReferences(text.substr(begin, end - begin));
  AddVisible(resolved, 0, resolved.size());
}

void PageMarkup::AddVisible(const std::u16string& text, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    const _char c = text[i];
    if (IsBlank(c) || c == 0xA0) {
      if (!mText.empty() && mText.back() != ' ' && mText.back() != '\n') mText += u' ';
    } else {
      mText += c;
    }
  }
}

// Does nothing on empty text or after a line break, so nested blocks leave no empty lines.
void PageMarkup::EndLine() {
  while (!mText.empty() && mText.back() == ' ') mText.pop_back();
  if (!mText.empty() && mText.back() != '\n') mText += u'\n';
}

}  // namespace Orvex
