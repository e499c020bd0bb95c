#include "app/AllScreens.h"

#include "shell/ShellScreens.h"

void registerAllScreens() {
    registerShellScreens();
}
