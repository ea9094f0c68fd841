// The version resource of every module: include after defining MODULE_FILE_NAME,
// MODULE_DESCRIPTION and MODULE_FILE_TYPE.
#include "Version.h"

// The file and product versions are the same three numbers from Version.h with a fourth field of
// 0, so every module carries one version. The string block's key 040904B0 pairs with the
// Translation value 0x409, 1200 (US English, Unicode), which readers use to find these strings.
VS_VERSION_INFO VERSIONINFO
FILEVERSION HSC_VERSION_MAJOR, HSC_VERSION_MINOR, HSC_VERSION_PATCH, 0
PRODUCTVERSION HSC_VERSION_MAJOR, HSC_VERSION_MINOR, HSC_VERSION_PATCH, 0
FILEOS VOS_NT_WINDOWS32
FILETYPE MODULE_FILE_TYPE
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "Harrowmede"
      VALUE "FileDescription", MODULE_DESCRIPTION
      VALUE "FileVersion", HSC_VERSION_TEXT
      VALUE "InternalName", MODULE_FILE_NAME
      VALUE "LegalCopyright", "Harrowmede"
      VALUE "OriginalFilename", MODULE_FILE_NAME
      VALUE "ProductName", "Harrowmede Screen Capture"
      VALUE "ProductVersion", HSC_VERSION_TEXT
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
