#include "ui/controls/SkinImagePreload.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/common/String.h"

namespace Orvex {

namespace {

struct Entry {
  enum State { kWaiting, kDecoding, kDone } mState = kWaiting;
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
    if (entry.mState == Entry::kWaiting) {
      Decode(lock, key, entry);
    } else {
      mDone.wait(lock, [&entry] { return entry.mState == Entry::kDone; });
    }
    // Decoded images never change: the copy needs no lock, but the entry
    // must not go while it is made, and only Stop removes entries.
    Gdiplus::Bitmap* source = entry.mImage.get();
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
