#include "ui/controls/SkinImagePreload.h"

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "engine/common/String.h"
#include "ui/controls/SkinImageOrder.h"

namespace Orvex {

namespace {

// A picture this large is handed over instead of copied: a copy of a whole
// window's background costs a page fault per 4 KiB under Wine, and such
// pictures are rarely named twice (a second load decodes again).
const _qword kHandOverBytes = 256 * 1024;

const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Entry {
  enum State { kWaiting, kDecoding, kDone, kHandedOver } mState = kWaiting;
  DecodedImage mImage;
};

class Preload {
 public:
  ~Preload() { Stop(); }

  void Start() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mRunning) return;
    ::EnumResourceNamesW(::GetModuleHandleW(nullptr), L"ORVEXRES", &Preload::AddName,
                         reinterpret_cast<LONG_PTR>(this));
    if (mOrder.IsEmpty()) return;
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
    if (mWorker.joinable()) mWorker.join();
    std::lock_guard<std::mutex> lock(mLock);
    mEntries.clear();
    mOrder.Clear();
    mRunning = false;
  }

  bool Want(const std::u16string& key, SkinImageTurn turn) {
    std::lock_guard<std::mutex> lock(mLock);
    if (!mRunning) return false;
    if (mEntries.find(key) == mEntries.end()) return false;
    mOrder.Want(key, turn);
    return true;
  }

  bool Take(const std::u16string& key, DecodedImage& image) {
    std::unique_lock<std::mutex> lock(mLock);
    if (!mRunning) return false;
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return false;
    Entry& entry = found->second;
    if (entry.mState == Entry::kWaiting || entry.mState == Entry::kHandedOver) {
      mOrder.Taken(key);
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
  static BOOL CALLBACK AddName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR self) {
    if (IS_INTRESOURCE(name)) return TRUE;
    const std::u16string key = Key(reinterpret_cast<const char16_t*>(name));
    if (key.size() < 4 || key.compare(key.size() - 4, 4, u".PNG") != 0 || !HoldsPng(module, type, name)) return TRUE;
    Preload& preload = *reinterpret_cast<Preload*>(self);
    preload.mEntries.emplace(key, Entry());
    preload.mOrder.Add(key);
    return TRUE;
  }

  // With the lock held on entry and on return; decodes without it.
  void Decode(std::unique_lock<std::mutex>& lock, const std::u16string& key, Entry& entry) {
    entry.mState = Entry::kDecoding;
    lock.unlock();
    DecodedImage image = DecodeSkinImage(key.c_str());
    lock.lock();
    entry.mImage = std::move(image);
    entry.mState = Entry::kDone;
    mDone.notify_all();
  }

  // A name only its resource data tells apart from other data: its bytes
  // must begin as PNG data, or it is decoded (and refused) where named.
  static bool HoldsPng(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = ::FindResourceW(module, name, type);
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    return bytes != nullptr && ::SizeofResource(module, found) > sizeof(kPngSignature) &&
           std::memcmp(bytes, kPngSignature, sizeof(kPngSignature)) == 0;
  }

  // Ends once every image is decoded: a later want finds it done.
  void Work() {
    std::unique_lock<std::mutex> lock(mLock);
    std::u16string key;
    while (!mStopping && mOrder.Next(key)) {
      Entry& entry = mEntries[key];
      if (entry.mState == Entry::kWaiting) Decode(lock, key, entry);
    }
  }

  // Images need GDI+: the session opens first and closes last.
  GdiPlusSession mGdiPlus;
  std::mutex mLock;
  std::condition_variable mDone;
  std::map<std::u16string, Entry> mEntries;
  SkinImageOrder mOrder;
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

_bool WantPreloadedSkinImage(StringPtr name, SkinImageTurn turn) {
  if (name.IsEmpty()) return _false;
  return ThePreload().Want(Preload::Key(name.Str()), turn);
}

_bool TakePreloadedSkinImage(StringPtr name, DecodedImage& image) {
  if (name.IsEmpty()) return _false;
  return ThePreload().Take(Preload::Key(name.Str()), image);
}

}  // namespace Orvex
