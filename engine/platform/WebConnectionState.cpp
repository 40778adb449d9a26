/*
 * Holds the per-connection state that hangs on a libcurl easy handle, and its redirect table. The
 * table is a linked list with one entry per URL, searched from the front; RecordRedirect fills it
 * and LastRedirect reads the newest target.
 */
#include "engine/platform/WebConnectionState.h"

#include <new>

namespace Orvex {

struct ConnectionState::RedirectEntry {
  String mUrl;
  String mTargets[kMaxRedirects];
  _dword mCount = 0;
  RedirectEntry* mNext = _null;
};

ConnectionState::ConnectionState()
    : mHeaders(_null), mHeadersApplied(_false), mAbortWorker(_null), mMulti(_null),
      mFirst(_null), mLast(_null) {}

// Frees the table, the header list and the multi handle, all owned here; mAbortWorker is left
// alone.
ConnectionState::~ConnectionState() {
  while (mFirst != _null) {
    RedirectEntry* next = mFirst->mNext;
    delete mFirst;
    mFirst = next;
  }
  if (mHeaders != _null) curl_slist_free_all(mHeaders);
  if (mMulti != _null) curl_multi_cleanup(mMulti);
}

ConnectionState* ConnectionState::Of(CURL* handle) {
  if (handle == _null) return _null;
  // libcurl hands the private pointer back as char*; it stays null when none was attached.
  char* state = _null;
  if (curl_easy_getinfo(handle, CURLINFO_PRIVATE, &state) != CURLE_OK) return _null;
  return reinterpret_cast<ConnectionState*>(state);
}

const String* ConnectionState::LastRedirect(StringPtr url) const {
  for (RedirectEntry* entry = mFirst; entry != _null; entry = entry->mNext) {
    if (String::Compare(entry->mUrl, url) == 0) {
      return entry->mCount == 0 ? _null : &entry->mTargets[entry->mCount - 1];
    }
  }
  return _null;
}

_bool ConnectionState::RecordRedirect(StringPtr url, StringPtr target) {
  RedirectEntry* entry = mFirst;
  while (entry != _null && String::Compare(entry->mUrl, url) != 0) entry = entry->mNext;
  if (entry == _null) {
    entry = new (std::nothrow) RedirectEntry();
    if (entry == _null) return _false;
    entry->mUrl = url.Str();
    // New entries go to the tail; mFirst and mLast are both null while the table is empty.
    if (mLast != _null) {
      mLast->mNext = entry;
    } else {
      mFirst = entry;
    }
    mLast = entry;
  }
  // With kMaxRedirects = 8, the ninth target for a URL is refused and the eighth stays the last.
  if (entry->mCount >= kMaxRedirects) return _false;
  entry->mTargets[entry->mCount++] = target.Str();
  return _true;
}

}  // namespace Orvex
