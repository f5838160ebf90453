/*
 * Serialises copies by means of a named mutex whose name is a hash of the destination's path. The
 * constructor only opens or creates the mutex; TryTake or Take then waits for it, and the
 * destructor releases it if held_ is set. Where no mutex could be had, mutex_ stays empty and both
 * calls let the copy go on unlocked. Windows gives a mutex to a thread, so the taking and the
 * destruction must happen on one thread.
 */
#include "copy/DestinationLock.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <iterator>
#include <memory>
#include <vector>

#include "copy/CopyNames.h"
#include "win/FileSystem.h"

namespace kalvendo {

namespace {

struct LocalFree {
  void operator()(void* memory) const noexcept { ::LocalFree(memory); }
};

// The user this process runs as.
std::vector<unsigned char> UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const UniqueHandle owned(token);
  // The first call has no buffer: it fails and only reports the size needed.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const auto* bytes = static_cast<const unsigned char*>(sid);
  // The SID lies inside the local buffer, so its bytes are copied out before that buffer goes.
  return std::vector<unsigned char>(bytes, bytes + ::GetLengthSid(sid));
}

std::wstring LockName(const std::wstring& destination) {
  std::wstring key = LongPathForm(destination);
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                  key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  wchar_t name[64];
  // A mutex name may hold no backslash after its prefix, so the path goes in as a hash: 21
  // characters and 16 digits make 37, within the 64.
  std::swprintf(name, std::size(name), L"Global\\Kalvendo-copy-%016llx", HashOfName(key));
  return name;
}

bool OwnedBy(HANDLE object, PSID user) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // The owner points into the descriptor, which must outlive the comparison.
  const std::unique_ptr<void, LocalFree> freed(descriptor);
  return owner && ::EqualSid(owner, user);
}

// The user's mutex of that name, made for the user alone; nothing where another user made one.
UniqueHandle OpenLock(const std::wstring& name) {
  std::vector<unsigned char> user = UserSid();
  if (user.empty()) return nullptr;
  const PSID sid = user.data();
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return nullptr;
  const std::unique_ptr<void, LocalFree> freedText(text);
  // The owner is named outright, because OwnedBy later compares it with the user's SID.
  const std::wstring onlyTheUser = std::wstring(L"O:") + text + L"D:P(A;;GA;;;" + text + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(onlyTheUser.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return nullptr;
  }
  const std::unique_ptr<void, LocalFree> freedDescriptor(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
  UniqueHandle mutex(::CreateMutexW(&attributes, FALSE, name.c_str()));
  // For a mutex that already existed the attributes are ignored, so its owner is checked.
  if (mutex && ::GetLastError() == ERROR_ALREADY_EXISTS && !OwnedBy(mutex.get(), sid)) {
    return nullptr;
  }
  return mutex;
}

}  // namespace

DestinationLock::DestinationLock(const std::wstring& destination)
    : mutex_(OpenLock(LockName(destination))) {}

DestinationLock::~DestinationLock() {
  if (held_) ::ReleaseMutex(mutex_.get());
}

bool DestinationLock::TryTake() {
  // Waiting again on a held mutex would need a second release, and the destructor makes one.
  if (!mutex_ || held_) return true;
  const DWORD waited = ::WaitForSingleObject(mutex_.get(), 0);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  // Only a timeout answers false; after a failed wait the copy goes on with held_ unset.
  return held_ || waited == WAIT_FAILED;
}

void DestinationLock::Take() {
  if (!mutex_ || held_) return;
  const DWORD waited = ::WaitForSingleObject(mutex_.get(), INFINITE);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

}  // namespace kalvendo
