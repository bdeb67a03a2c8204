/*
 * Asks Windows about the process's access token, and checks a token's rights against a file's
 * security descriptor. processElevationType and linkedToken each open the process token afresh
 * through processToken, for querying only. tokenMayAccess works on a token its caller supplies,
 * such as the one linkedToken returns.
 */
#include "platform/win/tokens.h"

#include <vector>

namespace cvt::platform::win {

namespace {

Handle processToken()
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return Handle();
    return Handle(raw);
}

}  // namespace

std::optional<TOKEN_ELEVATION_TYPE> processElevationType()
{
    const Handle token = processToken();
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    if (!token.valid()
        || !::GetTokenInformation(token.get(), TokenElevationType, &type, sizeof type, &size))
        return std::nullopt;
    return type;
}

Handle linkedToken()
{
    const Handle token = processToken();
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    if (!token.valid()
        || !::GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof linked, &size))
        return Handle();
    return Handle(linked.LinkedToken);
}

std::optional<bool> tokenMayAccess(HANDLE token, const std::wstring& path, DWORD access)
{
    // A linked token handed to a run that is not elevated is good for
    // identification only, which is all AccessCheck needs.
    const SECURITY_INFORMATION wanted =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // Called without a buffer, GetFileSecurityW fails but sets the size needed; a size still 0
    // means the descriptor cannot be read.
    DWORD needed = 0;
    ::GetFileSecurityW(path.c_str(), wanted, nullptr, 0, &needed);
    if (needed == 0)
        return std::nullopt;
    std::vector<unsigned char> descriptor(needed);
    if (!::GetFileSecurityW(path.c_str(), wanted, descriptor.data(), needed, &needed))
        return std::nullopt;
    // AccessCheck accepts no generic rights, so GENERIC_WRITE, for example, becomes
    // FILE_GENERIC_WRITE first. Specific rights such as FILE_ADD_FILE pass unchanged.
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    ::MapGenericMask(&access, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    // A zero return means the check itself failed. A denial is a successful call that leaves
    // allowed FALSE, so the two must stay apart.
    if (!::AccessCheck(descriptor.data(), token, access, &mapping, &privileges, &privilegesSize,
                       &granted, &allowed))
        return std::nullopt;
    return allowed != FALSE;
}

}  // namespace cvt::platform::win
