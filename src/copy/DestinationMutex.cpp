#include "copy/DestinationMutex.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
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
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const auto* bytes = static_cast<const unsigned char*>(sid);
  return std::vector<unsigned char>(bytes, bytes + ::GetLengthSid(sid));
}

std::wstring Hex(ULONGLONG value) {
  wchar_t text[24];
  std::swprintf(text, std::size(text), L"%016llx", value);
  return text;
}

// The file number of the folder at `folder`, where it exists and can be asked.
std::optional<ULONGLONG> FolderNumber(const std::wstring& folder) {
  const UniqueHandle handle = OwnFileHandle(::CreateFileW(
      folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !::GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

// What the file system makes of the destination: the number of the nearest folder on its way
// that exists, and the rest of the path below it. The volume is left out: under Wine every drive
// letter gives the same folder a volume number of its own. Where no folder on the way can be
// asked, the full path itself.
std::wstring LockKey(const std::wstring& destination) {
  std::wstring full = LongPathForm(destination);
  // The "\\?\" or "\\.\" before the drive or server: no folder above that is asked.
  constexpr std::size_t kPrefix = 4;
  std::size_t cut = full.find_last_of(L'\\');
  while (cut != std::wstring::npos && cut >= kPrefix) {
    if (const auto number = FolderNumber(full.substr(0, cut + 1))) {
      return Hex(*number) + full.substr(cut);
    }
    cut = full.find_last_of(L'\\', cut - 1);
  }
  return full;
}

bool OwnedBy(HANDLE object, PSID user) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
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
  const std::wstring onlyTheUser = std::wstring(L"O:") + text + L"D:P(A;;GA;;;" + text + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(onlyTheUser.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return nullptr;
  }
  const std::unique_ptr<void, LocalFree> freedDescriptor(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
  UniqueHandle mutex(::CreateMutexW(&attributes, FALSE, name.c_str()));
  if (mutex && ::GetLastError() == ERROR_ALREADY_EXISTS && !OwnedBy(mutex.get(), sid)) {
    return nullptr;
  }
  return mutex;
}

// Whether a wait gave the mutex to this thread; one whose holder died holding it is given too.
bool Given(DWORD waited) { return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED; }

}  // namespace

std::wstring DestinationMutexName(const std::wstring& destination) {
  std::wstring key = LockKey(destination);
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                  key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  return L"Global\\Kalvendo-copy-" + Hex(HashOfName(key));
}

DestinationMutex::DestinationMutex(const std::wstring& destination) {
  FollowNewFolders(destination);
}

DestinationMutex::~DestinationMutex() {
  for (auto it = mutexes_.rbegin(); it != mutexes_.rend(); ++it) {
    if (it->held) ::ReleaseMutex(it->handle.get());
  }
}

void DestinationMutex::FollowNewFolders(const std::wstring& destination) {
  std::wstring name = DestinationMutexName(destination);
  for (const Mutex& mutex : mutexes_) {
    if (mutex.name == name) return;
  }
  UniqueHandle handle = OpenLock(name);
  mutexes_.push_back({std::move(name), std::move(handle)});
}

bool DestinationMutex::TryTake() {
  // In the order they came: a copy that waits holds only locks named before the one it waits for.
  for (Mutex& mutex : mutexes_) {
    if (!mutex.handle || mutex.held) continue;
    const DWORD waited = ::WaitForSingleObject(mutex.handle.get(), 0);
    mutex.held = Given(waited);
    if (!mutex.held && waited != WAIT_FAILED) return false;
  }
  return true;
}

void DestinationMutex::Take() {
  for (Mutex& mutex : mutexes_) {
    if (!mutex.handle || mutex.held) continue;
    mutex.held = Given(::WaitForSingleObject(mutex.handle.get(), INFINITE));
  }
}

}  // namespace kalvendo
