#pragma once
// The program icon: the application's window icon when one is set, else the icon that
// ships in the program folder (icons/reelsmith.svg).

#include <QIcon>

QIcon ProgramIcon();
