#include "ui/controls/SkinImagePreload.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/common/String.h"

namespace Orvex {

namespace {

// A picture this large is handed over instead of copied: a copy of a whole
// window's background costs a page fault per 4 KiB under Wine, and such
// pictures are rarely named twice (a second load decodes again).
const _qword kHandOverBytes = 256 * 1024;

struct Entry {
  enum State { kWaiting, kDecoding, kDone, kHandedOver } mState = kWaiting;
  SkinImage mImage;
};

class Preload {
 public:
  ~Preload() { Stop(); }

  void Start() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mRunning) return;
    ::EnumResourceNamesW(::GetModuleHandleW(nullptr), L"ORVEXRES", &Preload::AddName,
                         reinterpret_cast<LONG_PTR>(this));
    if (mOrder.empty()) return;
    mRunning = true;
    mStopping = false;
    mWorker = std::thread([this] { Work(); });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mLock);
      if (!mRunning) return;
      mStopping = true;
    }
    mWorker.join();
    std::lock_guard<std::mutex> lock(mLock);
    mEntries.clear();
    mOrder.clear();
    mRunning = false;
  }

  bool Take(const std::u16string& key, SkinImage& image) {
    std::unique_lock<std::mutex> lock(mLock);
    if (!mRunning) return false;
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return false;
    Entry& entry = found->second;
    if (entry.mState == Entry::kWaiting || entry.mState == Entry::kHandedOver) {
      Decode(lock, key, entry);
    } else {
      mDone.wait(lock, [&entry] { return entry.mState == Entry::kDone; });
    }
    Gdiplus::Bitmap* source = entry.mImage.get();
    if (source != nullptr && _qword(source->GetWidth()) * source->GetHeight() * 4 >= kHandOverBytes) {
      image = std::move(entry.mImage);
      entry.mState = Entry::kHandedOver;
      return true;
    }
    // Decoded images never change: the copy needs no lock, but the entry
    // must not go while it is made, and only Stop removes entries.
    lock.unlock();
    if (source == nullptr) {
      image.reset();
      return true;
    }
    image.reset(source->Clone(0, 0, INT(source->GetWidth()), INT(source->GetHeight()), PixelFormat32bppPARGB));
    if (image && image->GetLastStatus() != Gdiplus::Ok) image.reset();
    return true;
  }

 private:
  static BOOL CALLBACK AddName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR self) {
    if (IS_INTRESOURCE(name)) return TRUE;
    const std::u16string key = Key(reinterpret_cast<const char16_t*>(name));
    if (key.size() < 4 || key.compare(key.size() - 4, 4, u".PNG") != 0) return TRUE;
    Preload& preload = *reinterpret_cast<Preload*>(self);
    preload.mEntries.emplace(key, Entry());
    preload.mOrder.push_back(key);
    return TRUE;
  }

  // With the lock held on entry and on return; decodes without it.
  void Decode(std::unique_lock<std::mutex>& lock, const std::u16string& key, Entry& entry) {
    entry.mState = Entry::kDecoding;
    lock.unlock();
    SkinImage image = DecodeSkinImage(key.c_str());
    lock.lock();
    entry.mImage = std::move(image);
    entry.mState = Entry::kDone;
    mDone.notify_all();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mLock);
    for (const std::u16string& key : mOrder) {
      if (mStopping) break;
      Entry& entry = mEntries[key];
      if (entry.mState == Entry::kWaiting) Decode(lock, key, entry);
    }
  }

  // Images need GDI+: the session opens first and closes last.
  GdiPlusSession mGdiPlus;
  std::mutex mLock;
  std::condition_variable mDone;
  std::map<std::u16string, Entry> mEntries;
  std::vector<std::u16string> mOrder;
  bool mRunning = false;
  bool mStopping = false;
  std::thread mWorker;

 public:
  // Resource names are looked up without regard to case: upper case keys.
  static std::u16string Key(const char16_t* name) {
    std::u16string key(name);
    for (char16_t& c : key) {
      if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    }
    return key;
  }
};

Preload& ThePreload() {
  static Preload sPreload;
  return sPreload;
}

}  // namespace

void StartSkinImagePreload() { ThePreload().Start(); }

void StopSkinImagePreload() { ThePreload().Stop(); }

_bool TakePreloadedSkinImage(StringPtr name, SkinImage& image) {
  if (name.IsEmpty()) return _false;
  return ThePreload().Take(Preload::Key(name.Str()), image);
}

}  // namespace Orvex
