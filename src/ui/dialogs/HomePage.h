#pragma once
// Where the About dialog's link and the Help command lead.

#include <string>

// The project's public home page. Empty while there is none: the link then opens the
// local help that ships in the program folder.
constexpr const char* HOME_PAGE_URL = "";

// The help page in the program folder, as a file:// address.
std::string LocalHelpAddress();

// HOME_PAGE_URL, or the local help page while it is empty.
std::string HomePageAddress();
