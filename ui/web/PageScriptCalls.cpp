#include "ui/web/PageScriptCalls.h"

#include "engine/common/Print.h"

namespace Orvex {

namespace {

// Refused calls logged one by one per page.
constexpr size_t kLoggedRefusals = 8;
constexpr size_t kMaxArguments = 16;

_bool IsNameChar(_char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}
_bool IsBlank(_char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipBlanks(const std::u16string& text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// A quoted literal from its opening quote; false when it does not end.
_bool ReadQuoted(const std::u16string& text, size_t& i, std::u16string& value) {
  _char quote = text[i++];
  while (i < text.size() && text[i] != quote) {
    _char c = text[i++];
    if (c == '\\' && i < text.size()) {
      _char e = text[i++];
      // Any other escaped character stands for itself, which covers quotes and backslashes.
      c = e == 'n' ? u'\n' : e == 't' ? u'\t' : e == 'r' ? u'\r' : e;
    } else if (c == '\n') {
      return _false;
    }
    value += c;
  }
  if (i >= text.size()) return _false;
  ++i;
  return _true;
}

// The argument list from after '('; false when an argument is no literal.
_bool ReadArguments(const std::u16string& text, size_t& i, std::vector<std::u16string>& arguments) {
  i = SkipBlanks(text, i);
  if (i < text.size() && text[i] == ')') {
    ++i;
    return _true;
  }
  while (i < text.size()) {
    i = SkipBlanks(text, i);
    std::u16string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      if (!ReadQuoted(text, i, value)) return _false;
    } else {
      while (i < text.size() && (text[i] == '-' || text[i] == '.' || (text[i] >= '0' && text[i] <= '9'))) {
        value += text[i++];
      }
      if (value.empty()) return _false;
    }
    // No call of the page's object takes that many.
    if (arguments.size() == kMaxArguments) return _false;
    arguments.push_back(value);
    i = SkipBlanks(text, i);
    if (i < text.size() && text[i] == ')') {
      ++i;
      return _true;
    }
    if (i >= text.size() || text[i] != ',') return _false;
    ++i;
  }
  return _false;
}

}  // namespace

void ScriptCallTally::Report() const {
  if (mDropped != 0) PrintTrace(u"[MC] Page calls beyond %u left out: %u", _dword(kMaxPageCalls), _dword(mDropped));
  if (mRefused > kLoggedRefusals) {
    PrintTrace(u"[MC] Page calls not understood: %u more", _dword(mRefused - kLoggedRefusals));
  }
}

std::vector<PageScriptCall> FindExternalCalls(const std::u16string& script) {
  ScriptCallTally tally;
  std::vector<PageScriptCall> calls = FindExternalCalls(script, tally);
  tally.Report();
  return calls;
}

std::vector<PageScriptCall> FindExternalCalls(const std::u16string& script, ScriptCallTally& tally) {
  static const std::u16string kExternal = u"external.";
  std::vector<PageScriptCall> calls;
  size_t at = 0;
  while ((at = script.find(kExternal, at)) != std::u16string::npos) {
    if (at > 0 && IsNameChar(script[at - 1])) {
      at += kExternal.size();
      continue;
    }
    size_t i = at + kExternal.size();
    PageScriptCall call;
    while (i < script.size() && IsNameChar(script[i])) call.mName += script[i++];
    at = i;
    if (call.mName.empty()) continue;
    size_t open = SkipBlanks(script, i);
    if (open < script.size() && script[open] == '(') {
      i = open + 1;
      call.mCalled = _true;
      if (!ReadArguments(script, i, call.mArguments)) {
        if (++tally.mRefused <= kLoggedRefusals) {
          PrintTrace(u"[MC] Page call not understood: external.%ls", call.mName.c_str());
        }
        at = i;
        continue;
      }
      at = i;
    }
    if (tally.mKept < kMaxPageCalls) {
      ++tally.mKept;
      calls.push_back(std::move(call));
    } else {
      ++tally.mDropped;
    }
  }
  return calls;
}

}  // namespace Orvex
