#pragma once
// A hook run when the process ends by exit() or _exit() from a library,
// without the program's own destructors. Linked into the executable only.
void SetEndHook(void (*hook)());
