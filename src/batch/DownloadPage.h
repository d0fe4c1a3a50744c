#pragma once

// The maker's download page, named at the end of the conversion failure message. Only its
// path "/html/download.html" is fixed; a build for another site changes the host here.
constexpr const char* DOWNLOAD_PAGE_URL = "https://reelsmith.example/html/download.html";

// The conversion failure message is this text followed by DOWNLOAD_PAGE_URL.
constexpr const char* CONVERT_FAIL_TEXT =
    "Convert fail! Please download our recommend plug-in \"K-Lite codec\" in ";
