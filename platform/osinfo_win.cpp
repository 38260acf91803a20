#include "osinfo.h"

#include "common/core/error.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

// windows.h first: the other system headers build on it.
#include <windows.h>

#include <lmcons.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wbemidl.h>

namespace platform::os {
namespace {

QString KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        result = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path); // also when the call failed
    return result;
}

// A COM interface pointer released when it goes out of scope.
template <typename T> struct ComRelease
{
    void operator()(T *p) const { p->Release(); }
};
template <typename T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;

struct Bstr
{
    BSTR text;
    explicit Bstr(const wchar_t *s) : text(SysAllocString(s)) {}
    ~Bstr() { SysFreeString(text); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
};

} // namespace

QString ComputerName()
{
    // The NetBIOS name: what Windows shows as the computer's name, at most 15 characters.
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(buffer, &size) ? QString::fromWCharArray(buffer, int(size)) : QString();
}

QString UserName()
{
    wchar_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1; // on success: the length with the terminating zero
    return GetUserNameW(buffer, &size) && size > 0 ? QString::fromWCharArray(buffer, int(size) - 1)
                                                   : QString();
}

QString FirstDiskSerial()
{
    // WMI: SerialNumber of physical drive 0. COM is initialised and released on this thread;
    // a thread that already runs COM in another mode (the GUI thread) keeps it and is served.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    struct Uninit
    {
        bool initialised;
        ~Uninit()
        {
            if (initialised)
                CoUninitialize();
        }
    } uninit{SUCCEEDED(init)};

    IWbemLocator *rawLocator = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void **>(&rawLocator))))
        throw Error(QStringLiteral("WMI cannot be reached"));
    const ComPtr<IWbemLocator> locator(rawLocator);

    IWbemServices *rawServices = nullptr;
    const Bstr root(L"ROOT\\CIMV2");
    if (FAILED(locator->ConnectServer(root.text, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      &rawServices)))
        throw Error(QStringLiteral("WMI cannot be reached"));
    const ComPtr<IWbemServices> services(rawServices);
    CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                      RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);

    // WMI query text doubles the backslashes of the device path \\.\PHYSICALDRIVE0.
    const Bstr language(L"WQL");
    const Bstr query(
        L"SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID=\"\\\\\\\\.\\\\PHYSICALDRIVE0\"");
    IEnumWbemClassObject *rawRows = nullptr;
    if (FAILED(services->ExecQuery(language.text, query.text,
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   &rawRows)))
        throw Error(QStringLiteral("WMI query failed"));
    const ComPtr<IEnumWbemClassObject> rows(rawRows);

    QString serial;
    for (;;) {
        IWbemClassObject *rawRow = nullptr;
        ULONG returned = 0;
        if (rows->Next(WBEM_INFINITE, 1, &rawRow, &returned) != S_OK || returned == 0)
            break;
        const ComPtr<IWbemClassObject> row(rawRow);
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(row->Get(L"SerialNumber", 0, &value, nullptr, nullptr)) &&
            value.vt == VT_BSTR && value.bstrVal)
            serial = QString::fromWCharArray(value.bstrVal).toUpper(); // the last one wins
        VariantClear(&value);
    }
    return serial;
}

QString RoamingDataFolder()
{
    return KnownFolder(FOLDERID_RoamingAppData);
}

QString DocumentsFolder()
{
    return KnownFolder(FOLDERID_Documents);
}

QString LocalDataFolder()
{
    return KnownFolder(FOLDERID_LocalAppData);
}

QVersionNumber FileVersion(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return QVersionNumber();
    std::unique_ptr<char[]> block(new char[size]);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, block.get()))
        return QVersionNumber();
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.get(), L"\\", reinterpret_cast<void **>(&info), &length) ||
        length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != VS_FFI_SIGNATURE)
        return QVersionNumber();
    return QVersionNumber({int(HIWORD(info->dwFileVersionMS)), int(LOWORD(info->dwFileVersionMS)),
                           int(HIWORD(info->dwFileVersionLS)), int(LOWORD(info->dwFileVersionLS))});
}

bool ShellOpen(const QString &file, const QString &parameters, quintptr owner)
{
    const std::wstring target = QDir::toNativeSeparators(file).toStdWString();
    const std::wstring arguments = parameters.toStdWString();
    // Values above 32 mean success.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", target.c_str(),
                      arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWNORMAL));
    return result > 32;
}

void EndProcessNow(int exitCode)
{
    // Not ExitProcess: that runs every library's clean-up, which may wait for threads the
    // program leaves running.
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
    for (;;) // TerminateProcess does not return for the calling process
        Sleep(INFINITE);
}

} // namespace platform::os
