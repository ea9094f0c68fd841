#pragma once
#include <windows.h>

#include "editor/MailFields.h"

namespace hsc {

// Result of SendMail when the system declares no Simple MAPI provider (MAPI_E_FAILURE).
inline constexpr int kMailUnavailable = 2;

// True when the system declares a Simple MAPI provider: the value "MAPI" = "1" under
// HKLM\SOFTWARE\Microsoft\Windows Messaging Subsystem, or MAPI=1 in the [Mail]
// section of win.ini (older systems and Wine keep it there as well).
bool SimpleMapiAvailable();

// Hands the mail described by the field list ("To", "Subject", "Body",
// "Attachment0"..) to the system's Simple MAPI provider, with the mail client's
// compose dialog when owner is not null, and returns MAPISendMail's result code.
// Without a provider nothing is loaded or shown.
int SendMail(HWND owner, const MailFields& fields);

}  // namespace hsc
